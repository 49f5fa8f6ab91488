/*
 * Brings up the game screen without a window, sound or a real server, and turns test steps into
 * touches and frames. SetUp has to run before Start, and Start before anything that touches the
 * board, because those helpers go through m_layer without checking it. Input goes to the headless
 * backend, and each touch is followed by one frame so that the game handles it before the next
 * one. The board can be rewritten between touches, and results are read back from the pieces, the
 * recorded sounds and the recorded notifications.
 */
#include "PlayFixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/AppClock.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Language.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "net/OutsideWait.h"
#include "net/ServerEnv.h"
#include "play/BombTable.h"
#include "state/Globals.h"

using namespace game;

namespace {

// The generated pictures, fonts, sounds and particles are in the build tree; the layouts are
// written by hand and stay in the source tree's assets folder.
std::vector<std::string> AssetRoots() {
    std::vector<std::string> roots;
    if (const char* build = std::getenv("QUORVANE_BUILD_DIR")) {
        roots.push_back(std::string(build) + "/assets");
    } else {
        // Run by hand: the program lives in <build>/tests.
        roots.push_back(
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string() +
            "/assets");
    }
    // Three levels up from tests/game/play is the source root, which is where the assets folder
    // lies.
    const std::filesystem::path source = std::filesystem::path(__FILE__).parent_path();
    roots.push_back((source / "../../../assets").lexically_normal().string());
    return roots;
}

// Each post under one of these names is kept as the name, a space and the payload, so a test can
// compare whole strings.
const char* const kObservedNames[] = {"GameResultPopup", "PopupPause", "PopupClass"};

}  // namespace

void PlayFixture::SetUp() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    auto audio = std::make_unique<engine::HeadlessAudioEngine>();
    // The raw pointer is taken before the unique_ptr is moved away; Count reads the recorded calls
    // through it.
    m_audio = audio.get();
    engine::AudioEngine::install(std::move(audio));
    engine::Language::setOverride(engine::LanguageType::ENGLISH);
    // A fixed clock gives each test the same time, whenever it runs.
    SetTimeSecondsSource([] { return kSeedSeconds; });
    engine::FileUtils::getInstance()->setSearchPaths(AssetRoots());

    g_pDirector = director;
    g_pNoti = engine::NotificationCenter::getInstance();
    g_pAudio = engine::AudioEngine::getInstance();
    g_wSize = director->getVisibleSize();
    g_halfWidth = g_wSize.width / 2;
    g_halfHeight = g_wSize.height / 2;
    g_halfScreen = engine::Vec2(g_halfWidth, g_halfHeight);
    g_bSoundBGM = g_bUseVibration = g_bSoundEffect = true;
    g_bIsLevelUp = false;
    // Three slots, with -1 for an empty one. EquipInSlots writes into this vector by index, so it
    // must have its full size here.
    g_vtSlotIndex.assign(3, -1);
    g_UserData = UserData();
    m_slots.clear();

    for (const char* name : kObservedNames) {
        g_pNoti->addObserver(this, name, [this, name](const std::string& payload) {
            m_notifications.push_back(std::string(name) + " " + payload);
        });
    }
    g_accountProcess = &m_account;
    g_pSrvEnv->SetServerTable("127.0.0.1", m_refusing.Port());
}

int PlayFixture::ResultHandOvers() const {
    int opened = 0;
    for (const std::string& note : m_notifications) {
        // Only a payload of exactly 1 counts; other posts under the same name are left out.
        opened += note == "GameResultPopup 1" ? 1 : 0;
    }
    return opened;
}

void PlayFixture::TearDown() {
    // A result screen's save may still run: it reads the account object.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The wait ends after 20 seconds even if the save is still open, so a stuck save cannot hang
    // the whole run.
    while (IsOutsideWaitOpen() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    engine::Director::getInstance()->reset();
    // The observers capture this, so they must go before the fixture does, and while g_pNoti still
    // points to the center.
    g_pNoti->removeAllObservers(this);
    g_accountProcess = nullptr;
    g_vtSlotIndex.clear();
    g_UserData = UserData();
    g_pDirector = nullptr;
    g_pNoti = nullptr;
    g_pAudio = nullptr;
    engine::AudioEngine::install(nullptr);
    engine::Language::setOverride(std::nullopt);
    SetTimeSecondsSource({});
    engine::FileUtils::destroyInstance();
}

void PlayFixture::EquipInSlots(const std::vector<int>& items) {
    for (int item : items) {
        // The number of items equipped so far is the next free slot, so a second call carries on
        // after the first. The vector has three entries and the index is not checked: a test may
        // equip at most three items this way.
        g_vtSlotIndex[m_slots.size()] = item;
        m_slots.push_back(item);
        Equip(item);
    }
}

void PlayFixture::Equip(int item) {
    // The value 10 marks an item as equipped; writing 0 takes it off again, as the refill tests do
    // between cases.
    g_UserData.SetUserItemIndex(item, 10);
}

GameLayer* PlayFixture::Start() {
    engine::Scene* scene = GameLayer::createScene();
    if (!scene || scene->getChildren().empty()) {
        ADD_FAILURE() << "the game screen was not built";
        return nullptr;
    }
    // The layer is the first child of the scene. The scene is run only after this, and the wait
    // below needs m_layer to be set.
    m_layer = dynamic_cast<GameLayer*>(scene->getChildren().front());
    engine::Director::getInstance()->runWithScene(scene);
    if (!WaitUntil([this] { return m_layer->IsPlaying(); }, 5.0f)) {
        ADD_FAILURE() << "play did not start";
    }
    return m_layer;
}

void PlayFixture::Step(int frames) {
    m_backend.runFrames(static_cast<uint64_t>(frames), kFrameSeconds);
}

void PlayFixture::Advance(float seconds) {
    // Adding one half rounds to the nearest frame, where a plain cast could lose one: 0.45 seconds
    // become 27 frames and 0.1 seconds become 6.
    Step(static_cast<int>(seconds / kFrameSeconds + 0.5f));
}

bool PlayFixture::WaitUntil(const std::function<bool()>& pred, float limitSeconds) {
    const int limit = static_cast<int>(limitSeconds / kFrameSeconds);
    for (int frame = 0; frame < limit; ++frame) {
        // The condition is tested before each frame, so nothing runs if it already holds. The test
        // after the loop covers the state that the last frame left.
        if (pred()) {
            return true;
        }
        Step();
    }
    return pred();
}

bool PlayFixture::Settle(float limitSeconds) {
    // One frame passes first, so that work set off by the last input can begin; otherwise the idle
    // check could succeed too early. Game over also counts as settled, so true does not by itself
    // mean that the board can be played.
    Step();
    return WaitUntil(
        [this] { return m_layer->IsGameOver() || (!m_layer->IsBusy() && !m_layer->IsResolving()); },
        limitSeconds);
}

engine::Vec2 PlayFixture::Cell(int column, int row) const {
    return m_layer->GetCellScreenPoint(column, row);
}

void PlayFixture::Down(int column, int row) {
    // The point is remembered because Up releases at the last place the finger was.
    m_finger = Cell(column, row);
    m_backend.touchDown(m_finger);
    Step();
}

void PlayFixture::Move(int column, int row) {
    MoveTo(Cell(column, row));
}

void PlayFixture::MoveTo(const engine::Vec2& point) {
    m_finger = point;
    m_backend.touchMove(point);
    Step();
}

void PlayFixture::Up() {
    m_backend.touchUp(m_finger);
    Step();
}

void PlayFixture::Drag(const std::vector<std::pair<int, int>>& cells, bool release) {
    // The list must not be empty. Without the release the finger stays down, so that a test can
    // look at the open chain and then call Up itself.
    Down(cells.front().first, cells.front().second);
    for (size_t i = 1; i < cells.size(); ++i) {
        Move(cells[i].first, cells[i].second);
    }
    if (release) {
        Up();
    }
}

void PlayFixture::Press(int column, int row) {
    Down(column, row);
    Up();
}

void PlayFixture::TapWidget(const engine::Node* widget) {
    m_backend.tap(GameLayer::GetWidgetScreenPoint(widget));
    Step();
}

void PlayFixture::Arrange(const std::array<std::array<int, 5>, 6>& rows) {
    // Upgrade levels enter the piece score here, so a test that raises them must call Arrange
    // afterwards. Level 300 is looked up as 30.
    const int ordinary =
        GameLayer::kBasePieceScore + g_UserData.GetUserLevelPlusDefaultScore(
                                         g_UserData.GetUserLevelPlusDefaultScoreLevel() / 10);
    for (int row = 0; row < kBoardRows; ++row) {
        for (int column = 0; column < kBoardColumns; ++column) {
            GameObject* piece = m_layer->GetPiece(column, row);
            ASSERT_NE(piece, nullptr);
            // The array is indexed by row first, while GetPiece takes the column first.
            const int type = rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
            piece->SetType(type);
            // The coin picture is a child of the piece, so it has to be removed along with the
            // amount set to 0 below.
            piece->removeAllChildren();
            piece->SetHaveMoney(0);
            if (type >= GameObject::kFirstBombType) {
                piece->SetObjectScore(BombScore(type));
                m_layer->ChangeObjectTexture(GameObject::kBombPictureSet, piece);
            } else {
                piece->SetObjectScore(ordinary);
                m_layer->ChangeObjectTexture(0, piece);
            }
        }
    }
}

void PlayFixture::SetPieces(const std::vector<std::pair<int, int>>& cells, int type) {
    for (const auto& [column, row] : cells) {
        GameObject* piece = m_layer->GetPiece(column, row);
        ASSERT_NE(piece, nullptr);
        piece->SetType(type);
        m_layer->ChangeObjectTexture(
            type >= GameObject::kFirstBombType ? GameObject::kBombPictureSet : 0, piece);
    }
}

std::array<std::array<int, 5>, 6> PlayFixture::PairFreeBoard() {
    std::array<std::array<int, 5>, 6> rows{};
    for (int row = 0; row < kBoardRows; ++row) {
        for (int column = 0; column < kBoardColumns; ++column) {
            // Even columns alternate 0 and 1 downwards, odd columns 2 and 3. Sideways and diagonal
            // neighbours differ by the column part, vertical ones by the row part: (1, 2) gives 2
            // and (1, 3) gives 3. Type 4 never occurs, which leaves it free for the stars a test
            // places.
            rows[static_cast<size_t>(row)][static_cast<size_t>(column)] =
                (column % 2) * 2 + row % 2;
        }
    }
    return rows;
}

int PlayFixture::TypeAt(int column, int row) const {
    const GameObject* piece = m_layer->GetPiece(column, row);
    // An empty cell gives -1, which is no piece type.
    return piece ? piece->GetType() : -1;
}

int PlayFixture::Count(const std::string& effectPath) const {
    int count = 0;
    // The count runs from SetUp on, so a test interested in one action compares the values before
    // and after it.
    for (const engine::AudioCall& call : m_audio->getCalls(engine::AudioCall::Kind::PLAY_EFFECT)) {
        count += call.path == effectPath ? 1 : 0;
    }
    return count;
}
