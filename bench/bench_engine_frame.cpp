// Frame cost of a busy screen: 300 sprites each running a looping action sequence, plus 20
// interval schedules (the screens' 0.1 s polls and clocks), stepped with fixed 1/60 s frames.
// One iteration is one frame: Director::tick (queue, actions, schedules) and the visit that
// fills the draw list. Goal: at most 50 microseconds per frame.
// BM_ScreenRelease: the frame that replaces a screen of 1,000 nodes (a ranking screen's
// rows) by an empty one: the old screen's exit, cleanup and release. Goal: well under the
// 2 ms a frame of any screen may take.

#include <benchmark/benchmark.h>

#include <string>

#include "AnchorReporter.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture2D.h"

namespace {

using namespace engine;

constexpr int kPieces = 300;
constexpr int kSchedules = 20;
constexpr float kFrame = 1.0f / 60.0f;

// The looping animation of one piece; the phase staggers the pieces as a board does.
ActionInterval* pieceLoop(int phase) {
    const float delay = static_cast<float>(phase % 10) * 0.05f;
    return RepeatForever::create(Sequence::create(
        DelayTime::create(delay),
        Spawn::create(EaseOut::create(ScaleTo::create(0.3f, 1.2f), 2.0f),
                      MoveBy::create(0.3f, Vec2(0, 10))),
        Spawn::create(ScaleTo::create(0.3f, 1.0f), MoveBy::create(0.3f, Vec2(0, -10))),
        FadeTo::create(0.2f, 128), FadeTo::create(0.2f, 255), CallFunc::create([] {})));
}

// A node per piece (plain nodes with a content size, or textured sprites).
template <class MakePiece>
void buildScreen(MakePiece makePiece, int& pollCount) {
    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Node* board = Node::create();
    scene->addChild(board);
    for (int i = 0; i < kPieces; ++i) {
        Node* piece = makePiece();
        piece->setPosition(72.0f + 144.0f * static_cast<float>(i % 5),
                           72.0f + 4.0f * static_cast<float>(i / 5));
        board->addChild(piece, i % 3);
        piece->runAction(pieceLoop(i));
    }
    for (int i = 0; i < kSchedules; ++i) {
        const float interval = 0.1f * static_cast<float>(1 + i % 5);
        scene->schedule([&pollCount](float) { ++pollCount; }, interval, "poll" + std::to_string(i));
    }
}

void runFrames(benchmark::State& state, int& pollCount) {
    Director* director = Director::getInstance();
    DrawList drawList;
    for (int i = 0; i < 120; ++i) {  // warm up: every action past its first round
        director->tick(kFrame);
    }
    for (auto _ : state) {
        director->tick(kFrame);
        director->visitRunningScene(drawList);
        benchmark::DoNotOptimize(drawList.vertices().data());
    }
    state.counters["triangles"] = static_cast<double>(drawList.triangleCount());
    state.counters["polls"] = static_cast<double>(pollCount);
    director->reset();
}

void BM_EngineFrameSprites(benchmark::State& state) {
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    texture->initWithPixels(144, 144, {}, "bench-piece");
    int pollCount = 0;
    buildScreen([&] { return Sprite::createWithTexture(texture); }, pollCount);
    runFrames(state, pollCount);
}
BENCHMARK(BM_EngineFrameSprites)->Unit(benchmark::kMicrosecond);

void BM_EngineFrameNodes(benchmark::State& state) {
    int pollCount = 0;
    buildScreen(
        [] {
            Node* node = Node::create();
            node->setContentSize(Size(144, 144));
            node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            return node;
        },
        pollCount);
    runFrames(state, pollCount);
}
BENCHMARK(BM_EngineFrameNodes)->Unit(benchmark::kMicrosecond);

void BM_ScreenRelease(benchmark::State& state) {
    constexpr int kRows = 100;
    constexpr int kNodesPerRow = 10;
    Director* director = Director::getInstance();
    director->reset();
    for (auto _ : state) {
        state.PauseTiming();
        Scene* screen = Scene::create();
        director->replaceScene(screen);
        director->tick(kFrame);
        for (int row = 0; row < kRows; ++row) {
            Node* rowNode = Node::create();
            screen->addChild(rowNode);
            for (int i = 0; i < kNodesPerRow - 1; ++i) {
                rowNode->addChild(Node::create());
            }
        }
        screen->schedule([](float) {}, 0.1f, "poll");
        director->replaceScene(Scene::create());
        state.ResumeTiming();
        director->tick(kFrame);
    }
    director->reset();
}
BENCHMARK(BM_ScreenRelease)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return quorvane_bench::RunWithAnchors(argc, argv, {},
                                          {{"BM_EngineFrameSprites", 1.0 / 60.0, "the 60 Hz frame"},
                                           {"BM_EngineFrameNodes", 1.0 / 60.0, "the 60 Hz frame"}});
}
