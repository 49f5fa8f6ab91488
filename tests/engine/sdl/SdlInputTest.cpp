// Input of the desktop backend, from SDL events pushed into SDL's queue offscreen: the left
// mouse button is the one touch in window pixels (mapped to design points by the frame
// loop, letterbox included), Escape and Backspace are the back key, key repeats are dropped,
// minimise and restore are background and foreground, closing ends the application.

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Application.h"
#include "engine/backend/sdl/SdlInputMapping.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "support/SdlTestSupport.h"

namespace engine::sdltest {
namespace {

// Pushes a button event as SDL itself would queue it. SDL_PushEvent gives 1 on success, 0 when a
// filter drops the event and a negative number on an error, so comparing with 1 catches both
// failures. A failed ASSERT returns from this helper alone; the calling test is marked as failed
// but runs on.
void pushMouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    // Derived from the type, so that the two fields cannot contradict each other.
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The mask of held buttons in the motion event stays zero. The tests still expect a move during a
// press, so the backend has to remember the press from the earlier button event.
void pushMouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Sets just the vertical turn and its direction. The pointer's position is not part of what is
// pushed, so the backend has to take it from the last motion.
void pushWheel(int lines, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = lines;
    event.wheel.direction = direction;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Fills in the key symbol but no scancode, so the tests depend on the mapping by symbol.
void pushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Sets no more than the kind of window event. The size fields stay zero, which matters for the
// resize test: the frame size it expects must be read from the window itself.
void pushWindowEvent(Uint8 windowEvent) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = windowEvent;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

using Type = BackendEvent::Type;

class InputTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        // Events queued while the window was being set up would otherwise be counted among those a
        // test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Asks the backend directly, without the frame loop, so touch positions come back in raw
    // window pixels and no listener is involved.
    std::vector<BackendEvent> poll() {
        std::vector<BackendEvent> events;
        _backend->pollEvents(events);
        return events;
    }
};

struct KeyCase {
    SDL_Keycode sdl;
    KeyCode engine;
};

// A plain TEST, since the mapping is a free function that needs no window. Escape and Backspace
// keep their own codes at this level; their merging into KEY_BACK shows up when events go through
// the frame loop. Letters, digits and function keys are sampled at the ends of their ranges, with
// F13 just past the last one. The keypad's 1 gives KEY_NONE and is not folded into the digit,
// whereas the keypad's Enter is folded into Enter.
TEST(SdlKeyMapping, KeysMapToTheEnginesCodes) {
    const KeyCase cases[] = {
        {SDLK_ESCAPE, KeyCode::KEY_ESCAPE},
        {SDLK_BACKSPACE, KeyCode::KEY_BACKSPACE},
        {SDLK_AC_BACK, KeyCode::KEY_BACK},
        {SDLK_RETURN, KeyCode::KEY_ENTER},
        {SDLK_KP_ENTER, KeyCode::KEY_ENTER},
        {SDLK_SPACE, KeyCode::KEY_SPACE},
        {SDLK_MENU, KeyCode::KEY_MENU},
        {SDLK_LEFT, KeyCode::KEY_LEFT_ARROW},
        {SDLK_DOWN, KeyCode::KEY_DOWN_ARROW},
        {SDLK_a, KeyCode::KEY_A},
        {SDLK_m, KeyCode::KEY_M},
        {SDLK_z, KeyCode::KEY_Z},
        {SDLK_0, KeyCode::KEY_0},
        {SDLK_9, KeyCode::KEY_9},
        {SDLK_F1, KeyCode::KEY_F1},
        {SDLK_F12, KeyCode::KEY_F12},
        {SDLK_F13, KeyCode::KEY_NONE},
        {SDLK_LSHIFT, KeyCode::KEY_NONE},
        {SDLK_KP_1, KeyCode::KEY_NONE},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(keyCodeFromSdl(c.sdl), c.engine) << SDL_GetKeyName(c.sdl);
    }
}

// Eight events go in and three come out: one press, one move and one release. The right button is
// pushed before and after the drag, so neither its press nor its release may be taken for the
// touch.
TEST_F(InputTest, TheLeftButtonIsTheOneTouchInWindowPixels) {
    pushMouseMotion(5, 5);  // no button held: not a touch
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
    pushMouseMotion(110, 210);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 111, 211);  // a second press while down: ignored
    pushMouseButton(SDL_MOUSEBUTTONUP, 120, 220);
    pushMouseMotion(130, 230);  // released: not a touch
    pushMouseButton(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_RIGHT);

    const std::vector<BackendEvent> events = poll();
    // Has to stop the test on a mismatch, because the loop below indexes the three expected
    // entries by the number of events received.
    ASSERT_EQ(events.size(), 3u);
    const struct {
        Type type;
        Vec2 pixels;
    } expected[] = {{Type::TOUCH_DOWN, {100, 200}},
                    {Type::TOUCH_MOVE, {110, 210}},
                    {Type::TOUCH_UP, {120, 220}}};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_EQ(events[i].windowPixels, expected[i].pixels) << i;
        // The mouse is a single touch, so its identifier is the same from press to release.
        EXPECT_EQ(events[i].touchId, 0);
    }
}

TEST_F(InputTest, TheWheelTurnsOverThePointerInLinesAwayFromTheUser) {
    pushMouseMotion(40, 60);  // no button held: the pointer moves all the same
    pushWheel(2);
    // A flipped wheel reports the opposite sign, so 3 has to arrive as -3: the engine's sign keeps
    // one meaning whatever the desktop's setting.
    pushWheel(3, SDL_MOUSEWHEEL_FLIPPED);  // "natural" scrolling reports the other way
    pushWheel(0);                          // a sideways turn only: nothing to scroll
    const std::vector<BackendEvent> events = poll();
    // Two of the four pushed events are reported. The motion merely updates the remembered
    // pointer, and a wheel event without a vertical turn is dropped.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Type::MOUSE_WHEEL);
    EXPECT_EQ(events[0].windowPixels, Vec2(40, 60));
    EXPECT_FLOAT_EQ(events[0].wheelLines, 2.0f);
    EXPECT_EQ(events[1].type, Type::MOUSE_WHEEL);
    EXPECT_FLOAT_EQ(events[1].wheelLines, -3.0f);
}

TEST_F(InputTest, TouchesReachListenersAtDesignPointsThroughTheLetterbox) {
    open(Size(1000.0f, 1000.0f));  // scale 1000/1280, design area from x = 218.75
    // Opening the window anew can queue events once more, after the flush in SetUp.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::vector<Vec2> began, moved, ended;
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        began.push_back(touch->getLocation());
        return true;
    };
    listener->onTouchMoved = [&](Touch* touch, Event*) { moved.push_back(touch->getLocation()); };
    listener->onTouchEnded = [&](Touch* touch, Event*) { ended.push_back(touch->getLocation()); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          _scene);

    pushMouseButton(SDL_MOUSEBUTTONDOWN, 500, 500);
    pushMouseMotion(578, 500);  // 78.125 px is 100 points
    pushMouseButton(SDL_MOUSEBUTTONUP, 578, 1000);
    // One frame polls the three queued events, maps them and hands them to the listener in their
    // order.
    _loop->runFrame(kFrameSeconds);

    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    // Worked through: (500 - 218.75) / 0.78125 = 360. Window y runs down and design y runs up, so
    // pixel row 500 is (1000 - 500) / 0.78125 = 640.
    EXPECT_NEAR(began[0].x, 360.0f, 0.01f);
    EXPECT_NEAR(began[0].y, 640.0f, 0.01f);
    // The move ends on a whole pixel, 78 and not 78.125 to the right, hence (578 - 218.75) /
    // 0.78125 = 459.84 and not 460.
    EXPECT_NEAR(moved[0].x, 459.84f, 0.01f);
    EXPECT_NEAR(moved[0].y, 640.0f, 0.01f);
    EXPECT_NEAR(ended[0].y, 0.0f, 0.01f);  // the bottom edge
}

// Both keys reach listeners as KEY_BACK, so game code handles one code for going back. The repeat
// adds no second press, Shift maps to KEY_NONE and is left out, and P is pressed but not released,
// which is why it is missing from the second list.
TEST_F(InputTest, EscapeAndBackspaceAreTheBackKeyAndRepeatsAreDropped) {
    std::vector<KeyCode> pressed, released;
    EventListenerKeyboard* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](KeyCode key, Event*) { pressed.push_back(key); };
    listener->onKeyReleased = [&](KeyCode key, Event*) { released.push_back(key); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          _scene);

    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE, true);  // held down: the desktop repeats it
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    pushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
    pushKey(SDL_KEYUP, SDLK_BACKSPACE);
    pushKey(SDL_KEYDOWN, SDLK_LSHIFT);  // not reported
    pushKey(SDL_KEYDOWN, SDLK_p);
    _loop->runFrame(kFrameSeconds);

    EXPECT_EQ(pressed,
              (std::vector<KeyCode>{KeyCode::KEY_BACK, KeyCode::KEY_BACK, KeyCode::KEY_P}));
    EXPECT_EQ(released, (std::vector<KeyCode>{KeyCode::KEY_BACK, KeyCode::KEY_BACK}));
}

// Only changes of state are reported. The backend starts in the foreground, so the first restore
// means nothing, and of the five window events just the minimise and the restore that follows it
// come through.
TEST_F(InputTest, MinimiseAndRestoreAreBackgroundAndForeground) {
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);  // restored from maximised: no change
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_HIDDEN);  // still in the background
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_SHOWN);  // already in the foreground

    const std::vector<BackendEvent> events = poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Type::ENTER_BACKGROUND);
    EXPECT_EQ(events[1].type, Type::ENTER_FOREGROUND);
}

TEST_F(InputTest, ADragThatLosesTheFocusIsCancelledAndAResizeReportsTheFrame) {
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 40, 50);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // The focus loss has already ended the touch, so a release now would end it a second time for
    // the listeners.
    pushMouseButton(SDL_MOUSEBUTTONUP, 60, 70);  // the cancelled touch gets no release
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);

    const std::vector<BackendEvent> events = poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, Type::TOUCH_DOWN);
    EXPECT_EQ(events[1].type, Type::TOUCH_CANCEL);
    // A focus event carries no position, so the cancel repeats the last place of the touch.
    EXPECT_EQ(events[1].windowPixels, Vec2(40, 50));
    EXPECT_EQ(events[2].type, Type::FRAME_RESIZED);
    // The window was not really resized, so the reported size is still the one it was opened with.
    EXPECT_EQ(events[2].frameSize, Size(720, 1280));
}

// Records its hooks; the first scene is empty.
class HookApplication : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        // Counts the scheduler's ticks, which lets the test tell whether a frame got as far as
        // updating the scene.
        scene->schedule([this](float) { ++ticks; }, "count");
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    int backgrounds = 0;
    int foregrounds = 0;
    int ticks = 0;
};

TEST_F(InputTest, ClosingTheWindowEndsTheApplicationCleanly) {
    // The application runs its own loop on the same backend, so the fixture's loop and the
    // Director's state are cleared first; otherwise two loops and two scenes would be set up at
    // once.
    _loop.reset();
    Director::getInstance()->reset();
    HookApplication application;
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushQuit();

    EXPECT_EQ(application.run(*_backend, 600), 0);
    // The events queued ahead of the quit are still delivered, once each, before the loop ends.
    EXPECT_EQ(application.backgrounds, 1);
    EXPECT_EQ(application.foregrounds, 1);
    // The quit arrived in the first frame: the loop ended before ticking.
    EXPECT_EQ(application.ticks, 0);
    // The end of the run also has to clear the Director, so that no scene is left running for
    // whatever comes next.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
}

}  // namespace
}  // namespace engine::sdltest
