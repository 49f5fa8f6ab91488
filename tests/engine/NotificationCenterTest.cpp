/*
 * Checks how notifications, posted by name with a text payload, reach the callbacks registered for
 * that name. The fixture owns one center and three targets, and the callbacks append "who:payload"
 * to a shared list, so comparing that list checks who was called, with what and in which order. An
 * observer is identified by its target's address together with the name. Several cases change the
 * registrations from inside a running callback, where the center has to keep its pass over the
 * observers valid.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/NotificationCenter.h"

namespace engine {
namespace {

// Distinct addresses to stand for the observing screens.
struct Screen {
    int id;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter _center;
    std::vector<std::string> _heard;
    Screen _a{1}, _b{2}, _c{3};

    // Copies the label but captures the fixture by pointer, so the callback may outlive the
    // caller's string but not the test.
    NotificationCenter::Callback recorder(const std::string& who) {
        return [this, who](const std::string& payload) { _heard.push_back(who + ":" + payload); };
    }
};

TEST_F(NotificationCenterTest, ObserversRunSynchronouslyInRegistrationOrder) {
    // The target _b registers before _a to show that the order of registration counts, not that of
    // the addresses or labels.
    _center.addObserver(&_b, "PopupClass", recorder("b"));
    _center.addObserver(&_a, "PopupClass", recorder("a"));
    _center.addObserver(&_c, "PopupPause", recorder("c"));
    _center.postNotification("PopupClass", "1032");
    EXPECT_EQ(_heard, (std::vector<std::string>{"b:1032", "a:1032"}));
    // Posting a name that nobody observes is allowed and leaves the list as it was.
    _center.postNotification("Nobody", "1");
    EXPECT_EQ(_heard.size(), 2u);
}

TEST_F(NotificationCenterTest, AddingTheSameTargetAndNameTwiceIsIgnored) {
    EXPECT_TRUE(_center.addObserver(&_a, "ItemStore", recorder("first")));
    // The refused call returns false and does not replace the callback: the post below is still
    // heard by "first". The same target under another name is a new registration.
    EXPECT_FALSE(_center.addObserver(&_a, "ItemStore", recorder("second")));
    EXPECT_TRUE(_center.addObserver(&_a, "PopupExit", recorder("exit")));
    _center.postNotification("ItemStore", "42");
    EXPECT_EQ(_heard, (std::vector<std::string>{"first:42"}));
}

TEST_F(NotificationCenterTest, AnObserverMayRemoveItselfAndLaterObserversDuringAPost) {
    _center.addObserver(&_a, "PopupClass", [this](const std::string& payload) {
        _heard.push_back("a:" + payload);
        // The callback goes on using its captured this after this call, so the center must not
        // destroy the running callback before it returns.
        _center.removeObserver(&_a, "PopupClass");  // itself
        _center.removeObserver(&_b, "PopupClass");  // one that has not run yet
    });
    _center.addObserver(&_b, "PopupClass", recorder("b"));
    _center.addObserver(&_c, "PopupClass", recorder("c"));
    _center.postNotification("PopupClass", "1002");
    // The target _b was registered when the post began but removed before its turn, so it is
    // skipped, while _c behind it is still reached.
    EXPECT_EQ(_heard, (std::vector<std::string>{"a:1002", "c:1002"}));

    _center.postNotification("PopupClass", "1022");
    EXPECT_EQ(_heard, (std::vector<std::string>{"a:1002", "c:1002", "c:1022"}));
}

TEST_F(NotificationCenterTest, RemovingAllOfATargetDuringAPostStopsItsOtherNamesToo) {
    _center.addObserver(&_a, "GameResultPopup", [this](const std::string& payload) {
        _heard.push_back("a:" + payload);
        // The count covers both names of _b, the one being posted and the one that is not.
        EXPECT_EQ(_center.removeAllObservers(&_b), 2u);
    });
    _center.addObserver(&_b, "GameResultPopup", recorder("b"));
    _center.addObserver(&_b, "PopupPause", recorder("b-pause"));
    _center.postNotification("GameResultPopup", "2");
    _center.postNotification("PopupPause", "21");
    EXPECT_EQ(_heard, (std::vector<std::string>{"a:2"}));
    EXPECT_FALSE(_center.isObserving(&_b, "PopupPause"));
}

TEST_F(NotificationCenterTest, ObserversAddedDuringAPostHearTheNextPost) {
    _center.addObserver(&_a, "PopupMission", [this](const std::string& payload) {
        _heard.push_back("a:" + payload);
        // Runs again in the second post, where _b is already registered; the duplicate is refused,
        // so "b:63" appears once.
        _center.addObserver(&_b, "PopupMission", recorder("b"));
    });
    _center.postNotification("PopupMission", "62");
    // The new observer is not called for the payload that was under way when it was added.
    EXPECT_EQ(_heard, (std::vector<std::string>{"a:62"}));
    _center.postNotification("PopupMission", "63");
    EXPECT_EQ(_heard, (std::vector<std::string>{"a:62", "a:63", "b:63"}));
}

TEST_F(NotificationCenterTest, APostInsideAPostIsDeliveredAtOnce) {
    _center.addObserver(&_a, "PopupPause", [this](const std::string& payload) {
        _heard.push_back("a:" + payload);
        if (payload == "22") {
            // The inner post has finished when this call returns, so "b:12" is in the list before
            // the outer post ends; nothing is queued for later.
            _center.postNotification("PopupSettings", "12");
        }
    });
    _center.addObserver(&_b, "PopupSettings", recorder("b"));
    _center.postNotification("PopupPause", "22");
    EXPECT_EQ(_heard, (std::vector<std::string>{"a:22", "b:12"}));
}

TEST_F(NotificationCenterTest, RemovalLeavesOtherNamesAndTargetsAlone) {
    _center.addObserver(&_a, "PopupClass", recorder("a"));
    _center.addObserver(&_a, "ItemStore", recorder("a-store"));
    _center.addObserver(&_b, "PopupClass", recorder("b"));
    _center.removeObserver(&_a, "PopupClass");
    // Removal matches target and name together: _b keeps this name, and _a keeps "ItemStore".
    EXPECT_EQ(_center.getObserverCount("PopupClass"), 1u);
    _center.postNotification("PopupClass", "1");
    _center.postNotification("ItemStore", "45");
    EXPECT_EQ(_heard, (std::vector<std::string>{"b:1", "a-store:45"}));
}

}  // namespace
}  // namespace engine
