/*
 * Checks how PNG headers are read and how textures get from a file into the cache, at once or
 * through loader threads. The header tests feed bytes straight to Image, while the cache tests
 * look files up through FileUtils, whose search paths the fixture points at the PNG fixtures and a
 * scratch folder. Asynchronous tests share one order: queue requests, wait until no load is
 * pending, then tick the Director, since completions run on the thread that ticks. The Director,
 * the search paths, the pixel decoder and the destroy observer are shared by the whole process, so
 * tests that change them depend on their being put back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "support/TestEnvironment.h"

namespace engine {
namespace {

using quorvane::test::TempDir;

// Taken from the path the compiler was given for this source file, so the source tree must still
// be in place when the tests run.
const std::string kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";

// A file that cannot be opened gives an empty vector instead of an error, which is why the header
// test checks for emptiness before it parses.
std::vector<uint8_t> fixtureBytes(const std::string& name) {
    std::ifstream in(kFixtures + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A generous bound against a hang; the tests never wait on time for their results.
constexpr std::chrono::seconds kHangGuard{60};

class TextureFixture : public ::testing::Test {
protected:
    // The fixtures come first in the search order, so a scratch file with the same name as a
    // fixture would not be the one meant to be found. The reset keeps anything left in the shared
    // Director by an earlier test out of this one.
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({kFixtures, _scratch.Path()});
        Director::getInstance()->reset();
    }
    // Decoders installed by the tests capture locals of the test body by reference. Those locals
    // are already gone here, so the decoder has to be removed before anything else decodes a
    // picture.
    void TearDown() override {
        Director::getInstance()->reset();
        Image::setPixelDecoder({});
        FileUtils::destroyInstance();
    }
    // Lives as long as the fixture object, so the folder on the search path exists for the whole
    // test body.
    TempDir _scratch;
};

TEST(PngHeaderTest, SizesComeFromTheFilesHeaders) {
    struct Case {
        const char* file;
        int width;
        int height;
        int colorType;
    };
    // The last column is the colour type as PNG numbers it: 0 is greyscale, 2 is RGB and 6 is
    // RGBA.
    const Case cases[] = {
        {"rgba_1x1.png", 1, 1, 6},
        {"rgb_7x3.png", 7, 3, 2},
        {"gray_2x9.png", 2, 9, 0},
        {"font_page_64x32.png", 64, 32, 6},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = fixtureBytes(c.file);
        ASSERT_FALSE(bytes.empty()) << c.file;
        Image image;
        std::string error;
        ASSERT_TRUE(image.initWithImageData(bytes.data(), bytes.size(), &error))
            << c.file << ": " << error;
        EXPECT_EQ(image.getWidth(), c.width) << c.file;
        EXPECT_EQ(image.getHeight(), c.height) << c.file;
        EXPECT_EQ(image.getHeader().colorType, c.colorType) << c.file;
        EXPECT_FALSE(image.hasPixels()) << "no decoder is installed";
    }
}

// Each case starts again from the intact bytes and breaks one thing. The expected word in the
// error proves that the intended check rejected the data and not some other one.
TEST(PngHeaderTest, DamagedOrInvalidHeadersAreRejected) {
    const std::vector<uint8_t> good = fixtureBytes("rgb_7x3.png");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    std::vector<uint8_t> bytes = good;
    bytes[1] = 'Q';
    cases.push_back({"signature", bytes, "signature"});
    bytes = good;
    // Bytes 16 to 19 hold the width, highest byte first, so 7 becomes 6. That is still a valid
    // width, which leaves the checksum as the only thing that can reveal the change.
    bytes[19] ^= 0x01;  // a bit of the width: the CRC no longer matches
    cases.push_back({"width bit", bytes, "CRC"});
    bytes = good;
    bytes[29] ^= 0x80;  // a bit of the CRC itself
    cases.push_back({"crc bit", bytes, "CRC"});
    bytes = good;
    // The chunk's checksum covers its type too, so this edit also breaks the CRC. Expecting "IHDR"
    // therefore requires the type to be checked before the checksum.
    bytes[12] = 'X';  // the first chunk is not IHDR
    cases.push_back({"chunk type", bytes, "IHDR"});
    // Twenty bytes hold the signature, the chunk's length and type and the width, but end before
    // the height.
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + 20), "short"});
    cases.push_back({"empty", {}, "signature"});
    cases.push_back({"zero width", fixtureBytes("zero_width.png"), "size"});
    // PNG allows RGB only at 8 or 16 bits per channel.
    cases.push_back({"rgb at 4 bits", fixtureBytes("rgb_bit_depth_4.png"), "bit depth"});
    for (const Case& c : cases) {
        Image image;
        std::string error;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size(), &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// Pins the checksum to a known value without using any fixture, so a wrong CRC routine shows up
// here apart from the header parsing.
TEST(PngHeaderTest, CrcMatchesTheStandardCheckValue) {
    const std::string text = "123456789";
    EXPECT_EQ(pngCrc32(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0xCBF43926u);
}

TEST_F(TextureFixture, AddImageCachesOneTexturePerFile) {
    TextureCache cache(1);
    Texture2D* texture = cache.addImage("rgb_7x3.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 7);
    EXPECT_EQ(texture->getPixelsHigh(), 3);
    EXPECT_EQ(texture->getContentSize(), Size(7.0f, 3.0f));
    EXPECT_EQ(texture->getPath(), kFixtures + "/rgb_7x3.png");
    EXPECT_EQ(cache.addImage("rgb_7x3.png"), texture);
    // The relative name and the full path must lead to the same entry, otherwise one file could be
    // held as two textures.
    EXPECT_EQ(cache.addImage(kFixtures + "/rgb_7x3.png"), texture);
    EXPECT_EQ(cache.getTextureForKey("rgb_7x3.png"), texture);
    EXPECT_EQ(cache.getTextureForKey(texture->getPath()), texture);
    EXPECT_EQ(cache.getTextureForKey("gray_2x9.png"), nullptr);
    EXPECT_EQ(cache.addImage("missing.png"), nullptr);
    EXPECT_EQ(cache.addImage("zero_width.png"), nullptr);
    // The two failed loads above leave no entry behind, so only the first picture is counted.
    EXPECT_EQ(cache.getTextureCount(), 1u);

    // A texture someone still holds outlives its removal from the cache.
    RefPtr<Texture2D> held(texture);
    cache.removeAllTextures();
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_EQ(cache.getTextureForKey("rgb_7x3.png"), nullptr);
    EXPECT_EQ(held->getPixelsWide(), 7);
    // A count of one means the cache gave up its own reference and `held` is the only owner left.
    EXPECT_EQ(held->getReferenceCount(), 1u);
}

TEST_F(TextureFixture, EveryAsyncRequestCompletesOnceOnTheTickingThreadOnlyAfterATick) {
    // The signature is correct but no header follows, so this file is found and read and then
    // fails while being parsed, unlike the missing ones.
    _scratch.WriteFile("corrupt.png", "\x89PNG\r\n\x1a\n not really");
    constexpr int kRequests = 279;
    const char* files[] = {"rgb_7x3.png", "missing.png", "gray_2x9.png", "corrupt.png",
                           "android/textures/missing_too.png"};
    struct Completion {
        int request;
        Texture2D* texture;
        std::thread::id thread;
    };
    std::vector<Completion> completions;
    TextureCache cache(3);
    for (int i = 0; i < kRequests; ++i) {
        cache.addImageAsync(files[i % 5], [&completions, i](Texture2D* texture) {
            completions.push_back({i, texture, std::this_thread::get_id()});
        });
    }
    ASSERT_TRUE(cache.waitForPendingLoads(kHangGuard));
    // All loads are finished by now, so an empty list shows that the loader threads did not run
    // the callbacks themselves. That is also what lets the callbacks append to the vector without
    // a lock.
    EXPECT_TRUE(completions.empty()) << "completions run inside Director::tick only";

    Director::getInstance()->tick(1.0f / 60.0f);
    ASSERT_EQ(completions.size(), static_cast<size_t>(kRequests));
    std::vector<int> seen(kRequests, 0);
    Texture2D* wide = cache.getTextureForKey("rgb_7x3.png");
    Texture2D* tall = cache.getTextureForKey("gray_2x9.png");
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(tall, nullptr);
    // Requests are matched by number because nothing here relies on completions arriving in the
    // order asked. Remainders 0 and 2 are the two real pictures; the other three names must
    // deliver null.
    for (const Completion& c : completions) {
        ++seen[c.request];
        EXPECT_EQ(c.thread, std::this_thread::get_id());
        Texture2D* expected = nullptr;
        if (c.request % 5 == 0) {
            expected = wide;
        } else if (c.request % 5 == 2) {
            expected = tall;
        }
        EXPECT_EQ(c.texture, expected) << "request " << c.request;
    }
    // Counting the ones catches both faults at once: a lost request leaves a 0 and a repeated one
    // a 2, and either makes the count fall short of 279.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kRequests);
    EXPECT_EQ(tall->getPixelsHigh(), 9);
    EXPECT_EQ(cache.getTextureCount(), 2u);

    Director::getInstance()->tick(1.0f / 60.0f);
    EXPECT_EQ(completions.size(), static_cast<size_t>(kRequests)) << "never a second completion";
}

TEST_F(TextureFixture, CompletionsDeliveredAcrossManyTicksStillCountToTheTotal) {
    // The way the title screen's preloading counts: progress per completion, done at the last.
    constexpr int kRequests = 279;
    TextureCache cache(2);
    int pending = kRequests;
    std::vector<int> shownPercent;
    bool ended = false;
    for (int i = 0; i < kRequests; ++i) {
        // Even requests name a file that does not exist. Their null completions must lower the
        // count as well, or the progress would never reach its end.
        cache.addImageAsync(i % 2 ? "rgba_1x1.png" : "absent.png", [&](Texture2D*) {
            --pending;
            if (pending > 0) {
                // Integer division rounds down: the first completion gives 1 * 100 / 279 = 0 and
                // the last but one gives 278 * 100 / 279 = 99. The final completion takes the
                // other branch, so 278 percentages are recorded.
                shownPercent.push_back((kRequests - pending) * 100 / kRequests);
            } else {
                ASSERT_FALSE(ended);
                ended = true;
            }
        });
    }
    // Each frame waits a little for the loaders, then ticks; the bound only guards a hang.
    for (int frame = 0; frame < 6000 && !ended; ++frame) {
        // Running out of time is expected here, so the result is ignored; whatever has finished by
        // then is delivered by the tick.
        cache.waitForPendingLoads(std::chrono::milliseconds(10));
        Director::getInstance()->tick(1.0f / 60.0f);
    }
    ASSERT_TRUE(ended);
    ASSERT_EQ(shownPercent.size(), static_cast<size_t>(kRequests - 1));
    EXPECT_EQ(shownPercent.front(), 0);
    EXPECT_EQ(shownPercent.back(), 99);
}

TEST_F(TextureFixture, OnTheHeadlessBackendCompletionsArriveInsideAFrameStep) {
    HeadlessBackend backend;
    TextureCache cache(2);
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 10; ++i) {
        cache.addImageAsync(i % 2 ? "rgba_1x1.png" : "nothing_here.png", [&threads](Texture2D*) {
            threads.push_back(std::this_thread::get_id());
        });
    }
    ASSERT_TRUE(cache.waitForPendingLoads(kHangGuard));
    EXPECT_TRUE(threads.empty());
    // The Director is not ticked directly in this test, so the callbacks can only have been run by
    // the step.
    ASSERT_TRUE(backend.step());
    ASSERT_EQ(threads.size(), 10u);
    for (const std::thread::id& thread : threads) {
        EXPECT_EQ(thread, std::this_thread::get_id());
    }
}

TEST_F(TextureFixture, ACompletionAfterTheCacheIsGoneDeliversNull) {
    int calls = 0;
    // A non-null marker that is never dereferenced, so a delivered null can be told apart from a
    // callback that did not run.
    Texture2D* delivered = reinterpret_cast<Texture2D*>(1);
    {
        TextureCache cache(1);
        cache.addImageAsync("rgb_7x3.png", [&](Texture2D* texture) {
            ++calls;
            delivered = texture;
        });
        // The load has to finish while the cache still exists, so that its completion is already
        // waiting when the cache is destroyed.
        ASSERT_TRUE(cache.waitForPendingLoads(kHangGuard));
    }
    Director::getInstance()->tick(1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(delivered, nullptr);
}

TEST_F(TextureFixture, AfterTheLoadersStopNewRequestsAreIgnored) {
    TextureCache cache(2);
    int calls = 0;
    cache.addImageAsync("rgb_7x3.png", [&calls](Texture2D*) { ++calls; });
    cache.stopLoaders();
    EXPECT_EQ(cache.getPendingLoadCount(), 0u);
    cache.addImageAsync("gray_2x9.png", [&calls](Texture2D*) { ++calls; });
    EXPECT_EQ(cache.getPendingLoadCount(), 0u);
    Director::getInstance()->tick(1.0f / 60.0f);
    // The first request was either loaded before the stop (one completion) or dropped.
    EXPECT_LE(calls, 1);
    EXPECT_NE(cache.addImage("rgb_7x3.png"), nullptr) << "synchronous loading still works";
}

TEST(TextureCacheExitTest, ExitingWhileTheSharedCacheIsLoadingEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, where std::exit runs the static destructors while
    // loads may still be in progress. A crash during that teardown would end the child by a signal
    // instead of with code 7. The "threadsafe" style starts the test binary afresh for the child
    // instead of going on from a bare fork.
    EXPECT_EXIT(
        {
            FileUtils::getInstance()->setSearchPaths({kFixtures});
            for (int i = 0; i < 279; ++i) {
                TextureCache::getInstance()->addImageAsync(i % 2 ? "rgb_7x3.png" : "gone.png",
                                                           [](Texture2D*) {});
            }
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST_F(TextureFixture, AnInstalledPixelDecoderFillsTheTexturesPixels) {
    int decoded = 0;
    Image::setPixelDecoder(
        [&decoded](const uint8_t*, size_t, const PngHeader& header, std::vector<uint8_t>& rgba) {
            ++decoded;
            // Four bytes per pixel: the 7 by 3 picture needs 84. Widening the first factor to
            // size_t keeps the whole product in that type.
            rgba.assign(size_t{header.width} * header.height * 4, 0x7F);
            return true;
        });
    TextureCache cache(1);
    Texture2D* texture = cache.addImage("rgb_7x3.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(decoded, 1);
    ASSERT_TRUE(texture->hasPixels());
    EXPECT_EQ(texture->getPixels().size(), 7u * 3u * 4u);

    // A decoder that gives the wrong amount of pixels, or fails, loads nothing.
    Image::setPixelDecoder(
        [](const uint8_t*, size_t, const PngHeader&, std::vector<uint8_t>& rgba) {
            // The 2 by 9 picture needs 72 bytes, so five must be refused even though the decoder
            // reports success. This and the next case use files not cached yet, because a cached
            // one would be returned without decoding.
            rgba.assign(5, 0);
            return true;
        });
    EXPECT_EQ(cache.addImage("gray_2x9.png"), nullptr);
    Image::setPixelDecoder(
        [](const uint8_t*, size_t, const PngHeader&, std::vector<uint8_t>&) { return false; });
    EXPECT_EQ(cache.addImage("rgba_1x1.png"), nullptr);
}

TEST_F(TextureFixture, AnAsyncRequestForACachedPictureCompletesWithItWithoutReadingItAgain) {
    // Atomic because the decoder also runs on the loader threads.
    std::atomic<int> decoded{0};
    Image::setPixelDecoder(
        [&decoded](const uint8_t*, size_t, const PngHeader& header, std::vector<uint8_t>& rgba) {
            ++decoded;
            rgba.assign(size_t{header.width} * header.height * 4, 0x7F);
            return true;
        });
    TextureCache cache(2);
    // Loading synchronously first puts the picture in the cache and accounts for one of the two
    // decodes expected at the end.
    Texture2D* cached = cache.addImage("rgb_7x3.png");
    ASSERT_NE(cached, nullptr);
    std::vector<std::pair<std::string, Texture2D*>> completions;
    for (const char* file : {"rgb_7x3.png", "missing.png", "rgb_7x3.png", "gray_2x9.png"}) {
        // `file` is copied as a pointer, which stays valid because it points to a string literal.
        cache.addImageAsync(file, [&completions, file](Texture2D* texture) {
            completions.emplace_back(file, texture);
        });
    }
    ASSERT_TRUE(cache.waitForPendingLoads(kHangGuard));
    Director::getInstance()->tick(1.0f / 60.0f);
    ASSERT_EQ(completions.size(), 4u);
    int cachedCompletions = 0;
    for (const auto& [file, texture] : completions) {
        if (file == "rgb_7x3.png") {
            EXPECT_EQ(texture, cached);
            ++cachedCompletions;
        } else if (file == "missing.png") {
            EXPECT_EQ(texture, nullptr);
        } else {
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->getPixelsHigh(), 9);
        }
    }
    EXPECT_EQ(cachedCompletions, 2);
    EXPECT_EQ(decoded.load(), 2) << "the cached picture was decoded once, the new one once";
    EXPECT_EQ(cache.getTextureCount(), 2u);
}

TEST_F(TextureFixture, TheDestroyObserverHearsOfTheLastRelease) {
    std::vector<uint64_t> destroyed;
    // The observer is static and captures the local vector, so it is cleared below before that
    // vector goes out of scope.
    Texture2D::setDestroyObserver(
        [&destroyed](const Texture2D* texture) { destroyed.push_back(texture->getUniqueId()); });
    uint64_t id = 0;
    {
        TextureCache cache(1);
        Texture2D* texture = cache.addImage("rgba_1x1.png");
        ASSERT_NE(texture, nullptr);
        // Saved now because the cache holds the only reference, and the pointer dangles once the
        // block ends.
        id = texture->getUniqueId();
        EXPECT_TRUE(destroyed.empty());
    }
    Texture2D::setDestroyObserver({});
    EXPECT_EQ(destroyed, std::vector<uint64_t>{id});
}

}  // namespace
}  // namespace engine
