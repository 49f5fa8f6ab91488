#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/HeadlessAudioEngine.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "net/AccountProcess.h"
#include "play/GameLayer.h"
#include "support/RefusingPort.h"
#include "support/TestEnvironment.h"

// Runs the real game screen on the headless backend with fixed 1/60 s frames and drives it
// the way a finger would: touches at cell centres and on widgets, the back key, posted
// notifications. Everything it changes is put back after each test.
class PlayFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kSeedSeconds = 1419000000;
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // Equips items: each index is put into the next slot and flagged as equipped.
    void EquipInSlots(const std::vector<int>& items);
    // Flags an item as equipped without putting it into a slot (passive items).
    void Equip(int item);

    // Builds the game screen and runs until play has started (the ready banner is gone).
    game::GameLayer* Start();
    game::GameLayer* Layer() const { return m_layer; }

    // One frame; n frames; about `seconds` worth of frames.
    void Step(int frames = 1);
    void Advance(float seconds);
    // Steps until pred() holds; false when it still does not after limitSeconds.
    bool WaitUntil(const std::function<bool()>& pred, float limitSeconds = 30.0f);
    // Steps until the board is idle again (no clear, detonation, refill or shuffle).
    bool Settle(float limitSeconds = 30.0f);

    engine::Vec2 Cell(int column, int row) const;
    void Down(int column, int row);
    void Move(int column, int row);
    void MoveTo(const engine::Vec2& point);
    void Up();
    // Presses the first cell, moves through the others and releases on the last.
    void Drag(const std::vector<std::pair<int, int>>& cells, bool release = true);
    void Press(int column, int row);
    void TapWidget(const engine::Node* widget);

    // Rewrites the board, rows from the top, columns left to right: 0 to 4 are star types
    // (not colour indices), 10 to 13 bombs. Scores become the ordinary ones, coins go.
    void Arrange(const std::array<std::array<int, 5>, 6>& rows);
    // Gives the pieces at the cells (column, row) the type, with its pictures (a bomb's from
    // 10 on); their scores and coins stay.
    void SetPieces(const std::vector<std::pair<int, int>>& cells, int type);
    // A board without any pair of like neighbours: four types in 2 x 2 tiles.
    static std::array<std::array<int, 5>, 6> PairFreeBoard();

    int TypeAt(int column, int row) const;
    int Count(const std::string& effectPath) const;
    bool Played(const std::string& effectPath) const { return Count(effectPath) > 0; }
    std::vector<std::string> Notifications() const { return m_notifications; }

    quorvane::test::TempDir m_home;
    quorvane::test::ScopedEnv m_homeEnv{"QUORVANE_HOME", m_home.Path()};
    engine::HeadlessBackend m_backend;
    engine::HeadlessAudioEngine* m_audio = nullptr;
    game::GameLayer* m_layer = nullptr;
    // The result screens opened ("GameResultPopup" 1).
    int ResultHandOvers() const;
    // The result screen saves to a server that refuses every connection.
    quorvane::test::RefusingPort m_refusing;
    game::CAccountProcess m_account;
    std::vector<std::string> m_notifications;
    std::vector<int> m_slots;
    engine::Vec2 m_finger;
};
