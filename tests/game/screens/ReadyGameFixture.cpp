/*
 * Puts the ready screen's global state into a known start, opens the screen on the headless
 * backend and drives it by taps, keys and clock steps. SetUp fills the catalogue, the player
 * record and the slots; a test then sets money, stock or remembered slots and calls Open, which
 * builds the screen from them and keeps it in m_ready for the lookups. Amounts come in shown units
 * and are stored tenfold. TearDown waits for a running request before the shared state goes.
 */
#include "ReadyGameFixture.h"

#include <chrono>
#include <thread>

#include "engine/platform/Language.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "net/OutsideWait.h"
#include "screens/ReadyGame.h"
#include "state/Globals.h"

using namespace game;

namespace {

struct CatalogueItem {
    const char* code;
    int priceShown;
};

// An item's index is its place in this table, one below its code: index 4 is code 0005 at 600.
constexpr CatalogueItem kCatalogue[] = {{"0001", 500}, {"0002", 300}, {"0003", 400},
                                        {"0004", 200}, {"0005", 600}, {"0006", 500},
                                        {"0007", 700}, {"0008", 800}, {"0009", 0}};

}  // namespace

void ReadyGameFixture::SetUp() {
    ScreenFixture::SetUp();
    g_wSize = engine::Size(720.0f, 1280.0f);
    g_halfWidth = 360.0f;
    g_halfHeight = 640.0f;
    g_halfScreen = engine::Vec2(360.0f, 640.0f);
    g_CurrentLanguage = static_cast<int>(engine::LanguageType::KOREAN);
    g_Iteminfo.clear();
    for (const CatalogueItem& item : kCatalogue) {
        ITEMINFO info;
        info.itemCode = item.code;
        info.priceTenfold = item.priceShown * 10;
        info.explanationKorean = std::string("설명 ") + item.code;
        info.explanationEnglish = std::string("About ") + item.code;
        g_Iteminfo.push_back(info);
    }
    g_UserData = UserData();
    g_UserData.SetUserID("ready-player");
    // Tenfold like the money: level 3 with 50 points. The SetLevelExp calls fill levels 1 to 3 in
    // order, so level 3 needs 400.
    g_UserData.SetLevel(30);
    g_UserData.SetMaxLevel(500);
    g_UserData.SetExp(500);
    g_UserData.SetLevelExp(1000);
    g_UserData.SetLevelExp(2000);
    g_UserData.SetLevelExp(4000);
    // The call takes no index, so it runs once per item; SetStock can then change a count by its
    // index.
    for (size_t item = 0; item < std::size(kCatalogue); ++item) {
        g_UserData.SetItemCount(0);
    }
    // -1 marks an empty slot. An item index left here could be equipped again when the screen
    // enters.
    g_vtSlotIndex.assign(3, -1);
    g_bShowReview = false;
    // The global borrows the fixture's own member, so TearDown has to clear it before the fixture
    // is destroyed.
    g_accountProcess = &m_account;
    game::ReadyGame::Links() = {};
}

void ReadyGameFixture::TearDown() {
    // A request still running reads the account object: let it finish first.
    WaitForRequest();
    ScreenFixture::TearDown();
    game::ReadyGame::Links() = {};
    g_accountProcess = nullptr;
    g_Iteminfo.clear();
    g_vtSlotIndex.clear();
    g_UserData = UserData();
    g_bShowReview = false;
}

void ReadyGameFixture::SetMoney(int freeShown, int boughtShown) {
    g_UserData.SetMoney(freeShown * 10);
    g_UserData.SetBuyMoney(boughtShown * 10);
}

void ReadyGameFixture::SetStock(int item, int shown) {
    g_UserData.ChangeItemCount(item, shown * 10);
}

game::ReadyGame* ReadyGameFixture::Open() {
    engine::Scene* scene = game::ReadyGame::createScene();
    if (!scene) {
        return nullptr;
    }
    engine::Director::getInstance()->replaceScene(scene);
    Frames();
    // Read again at each opening, since a test may open the screen several times and each opening
    // replaces the one before.
    m_ready = dynamic_cast<game::ReadyGame*>(g_pReadyGame);
    // The sign comes down in 0.5 s and then gives every button its touch.
    m_backend.advanceSeconds(0.7);
    return m_ready;
}

engine::ui::Widget* ReadyGameFixture::ByTag(int tag) const {
    // Needs a successful Open() first, as m_ready is used unchecked.
    return engine::ui::Helper::seekWidgetByTag(m_ready->GetRootWidget(), tag);
}

engine::ui::Widget* ReadyGameFixture::ByName(const std::string& name) const {
    return engine::ui::Helper::seekWidgetByName(m_ready->GetRootWidget(), name);
}

engine::ui::Widget* ReadyGameFixture::ItemChild(int item, int childTag) const {
    engine::ui::Widget* button = ByTag(game::ReadyGame::kItemTagBase + item);
    return button ? dynamic_cast<engine::ui::Widget*>(button->getChildByTag(childTag)) : nullptr;
}

std::string ReadyGameFixture::LabelText(engine::ui::Widget* holder) const {
    auto* label =
        holder ? dynamic_cast<engine::Label*>(holder->getChildByTag(game::ReadyGame::kLabelTag))
               : nullptr;
    return label ? label->getString() : std::string("(no label)");
}

void ReadyGameFixture::TapTag(int tag) {
    TapNode(ByTag(tag));
}

void ReadyGameFixture::TapNode(const engine::ui::Widget* widget) {
    // A failed assertion leaves only this method; the test that called it goes on.
    ASSERT_NE(widget, nullptr);
    Tap(widget);
    Frames();
}

void ReadyGameFixture::BackKey() {
    m_backend.pressKey(engine::KeyCode::KEY_BACK);
    Frames(2);
}

void ReadyGameFixture::OpenUpgradeWindow() {
    TapTag(game::ReadyGame::kMobileTag);
    m_backend.advanceSeconds(1.0);
}

bool ReadyGameFixture::WaitForRequest() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (IsOutsideWaitOpen()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // No frame runs while waiting, so a caller steps the screen afterwards to see how it takes
        // the result.
        std::this_thread::yield();
    }
    return true;
}

size_t ReadyGameFixture::Plays(const std::string& path) const {
    size_t plays = 0;
    for (const engine::AudioCall& call : m_audio->getCalls(engine::AudioCall::Kind::PLAY_EFFECT)) {
        plays += call.path == path ? 1 : 0;
    }
    return plays;
}

bool ReadyGameFixture::ReadyGameIsShowing() const {
    // Relies on the global being null once the screen has gone.
    return g_pReadyGame != nullptr;
}
