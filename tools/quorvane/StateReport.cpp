#include "StateReport.h"

#include "MissionState.h"
#include "ReadyState.h"

#include <cstdio>
#include "SceneInspector.h"
#include "app/Options.h"
#include "base/JsonWriter.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Scene.h"
#include "play/GameLayer.h"
#include "screens/GameResult.h"
#include "state/Globals.h"
#include "tools/sim/GameView.h"
#include "tools/sim/SimState.h"

namespace game {

namespace {

// The record holds tenfold values; the screens show a tenth, truncated.
int Shown(int tenfold) {
    return tenfold / 10;
}

const GameLayer* GameScreenOf(engine::Scene* scene) {
    if (!scene) {
        return nullptr;
    }
    for (const engine::Node* child : scene->getChildren()) {
        if (const auto* game = dynamic_cast<const GameLayer*>(child)) {
            return game;
        }
    }
    return nullptr;
}

// The result screen lies over the game screen, inside its own holder node.
const GameResult* ResultScreenIn(const engine::Node* node) {
    if (const auto* result = dynamic_cast<const GameResult*>(node)) {
        return result;
    }
    for (const engine::Node* child : node->getChildren()) {
        if (const GameResult* result = ResultScreenIn(child)) {
            return result;
        }
    }
    return nullptr;
}

// What the result screen shows: the final score as the ranking update sends it, the
// experience and level the bar shows, whether the save chain has finished, whether the
// mission banner shows and whether the buttons take presses.
std::string ResultJson(const GameResult& result) {
    std::string out = ",\"finalScore\":" + std::to_string(Shown(result.GetFinalScore()));
    out += ",\"shownExp\":" + std::to_string(Shown(result.GetShownExp()));
    out += ",\"shownLevel\":" + std::to_string(Shown(result.GetShownLevel()));
    out += ",\"saved\":";
    out += result.IsSaved() ? "true" : "false";
    out += ",\"nowRank\":" + std::to_string(g_pUserData->GetNowMyRank());
    out += ",\"missionBanner\":";
    out += result.IsMissionBannerShowing() ? "true" : "false";
    out += ",\"buttonsOn\":";
    out += result.IsReady() ? "true" : "false";
    return out;
}

std::string PopupsJson(const SceneInspector& inspector) {
    std::string out = "[";
    for (const OpenPopup& popup : inspector.Popups()) {
        if (out.size() > 1) {
            out += ',';
        }
        out += "{\"name\":" + base::jsonString(popup.name) +
               ",\"kind\":" + std::to_string(popup.kind) + "}";
    }
    return out + "]";
}

std::string TextsJson(const SceneInspector& inspector) {
    std::string out = "[";
    for (const ShownText& text : inspector.Texts()) {
        if (out.size() > 1) {
            out += ',';
        }
        base::appendJsonString(out, text.text);
    }
    return out + "]";
}

// A volume (0 to 1) with at most two decimals: 0, 0.5, 1.
std::string VolumeText(float volume) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2g", static_cast<double>(volume));
    return text;
}

// The four options as held in memory, in the order of their numbers.
std::string OptionsJson() {
    std::string out = "[";
    for (int number = 0; number < kOptionCount; ++number) {
        out += number ? "," : "";
        out += *OptionFlag(number) ? "true" : "false";
    }
    return out + "]";
}

}  // namespace

std::string FormatStateLine(engine::Scene* scene) {
    const SceneInspector inspector(scene);
    const UserData& record = *g_pUserData;
    std::string out = "{\"scene\":" + base::jsonString(inspector.ScreenName());
    out += ",\"popups\":" + PopupsJson(inspector);
    out += ",\"texts\":" + TextsJson(inspector);
    out += ",\"player\":" + base::jsonString(record.GetUserID());
    out += ",\"money\":" + std::to_string(Shown(record.GetMoney()));
    out += ",\"level\":" + std::to_string(Shown(record.GetLevel()));
    out += ",\"exp\":" + std::to_string(Shown(record.GetExp()));
    out += ",\"options\":" + OptionsJson();
    if (const engine::AudioEngine* audio = engine::AudioEngine::getInstance()) {
        out += ",\"musicVolume\":" + VolumeText(audio->getBackgroundMusicVolume());
        out += ",\"effectsVolume\":" + VolumeText(audio->getEffectsVolume());
    }
    out += ReadyStateMembers(scene);
    out += MissionStateMembers(scene);
    // The result screen is laid over the game screen: "finished" says the game has handed
    // over to it.
    if (const GameLayer* game = GameScreenOf(scene)) {
        out += ",\"game\":" + FormatStateJson(StateOfGame(game, game->IsFinished()));
        if (const GameResult* result = ResultScreenIn(game)) {
            out += ResultJson(*result);
        }
    }
    return out + "}";
}

}  // namespace game
