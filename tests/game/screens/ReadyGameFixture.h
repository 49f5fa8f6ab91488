#pragma once

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "net/AccountProcess.h"

namespace engine::ui {
class Button;
class Widget;
}  // namespace engine::ui
namespace game {
class ReadyGame;
}  // namespace game

// The ready screen on the headless backend with the shipped catalogue's nine items (prices
// 500, 300, 400, 200, 600, 500, 700, 800 and free), a player with no money and no stock,
// and every global the screen reads put back after each test. Money and stock are set in
// shown units before Open(), which builds the screen, lets it enter and waits until the
// upgrade sign has come down.
class ReadyGameFixture : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void SetMoney(int freeShown, int boughtShown);
    void SetStock(int item, int shown);
    // Builds the screen in place of the running scene and lets its entry finish.
    game::ReadyGame* Open();

    engine::ui::Widget* ByTag(int tag) const;
    engine::ui::Widget* ByName(const std::string& name) const;
    engine::ui::Widget* ItemChild(int item, int childTag) const;
    std::string LabelText(engine::ui::Widget* holder) const;
    // Taps the widget and lets the frame run.
    void TapTag(int tag);
    void TapNode(const engine::ui::Widget* widget);
    void BackKey();
    // Drops the upgrade window and waits until its buttons take touch.
    void OpenUpgradeWindow();
    // Waits (in real time, for the request thread) until the running request has finished.
    static bool WaitForRequest();
    // The effect plays of one sound so far.
    size_t Plays(const std::string& path) const;
    bool ReadyGameIsShowing() const;

    game::ReadyGame* m_ready = nullptr;
    game::CAccountProcess m_account;
};
