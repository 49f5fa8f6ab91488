/*
 * Turns the recipe sets into files under the output tree. The calling thread reads and filters the
 * recipes, checks kinds and builds one list of jobs, then copies the hand-written files, and only
 * then starts the worker threads. Jobs point into the recipe vectors held by Generate, so those
 * must outlive the threads. Workers share nothing that changes but a counter of the next job and
 * one error slot each, and the caller rethrows a failure after all have stopped.
 */
#include "tools/assetgen/Generator.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tools/assetgen/FontAtlas.h"
#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/OggWriter.h"
#include "tools/assetgen/ParticleFile.h"
#include "tools/assetgen/Pictures.h"
#include "tools/assetgen/PngWriter.h"
#include "tools/assetgen/Recipe.h"
#include "tools/assetgen/Synth.h"

namespace quorvane::assetgen {
namespace fs = std::filesystem;
namespace {

// The filter is tested first because calling an empty std::function throws. An empty one lets
// every recipe through.
bool Wanted(const GenerateOptions& options, const Recipe& recipe) {
    return !options.only || options.only(recipe.path);
}

// Generate calls this while it builds the list, so a wrong kind in a font, sound or particle
// recipe stops the run before any file is written. Recipes left out by the filter are not checked.
void ExpectKind(const Recipe& recipe, std::initializer_list<const char*> kinds) {
    for (const char* kind : kinds) {
        if (recipe.kind == kind)
            return;
    }
    throw std::runtime_error(recipe.source + ": kind '" + recipe.kind + "' does not belong here");
}

void MakeSound(const Recipe& recipe, const fs::path& out) {
    ExpectKind(recipe, {"effect", "music"});
    const Pcm pcm = recipe.kind == "music" ? SynthesizeMusic(recipe) : SynthesizeEffect(recipe);
    WriteOggVorbis(out / recipe.path, pcm);
}

void MakePicture(const Recipe& recipe, Fonts& fonts, const fs::path& out) {
    // The surface is owned here and has to be released on both paths, also when writing the file
    // throws.
    cairo_surface_t* surface = DrawPicture(recipe, fonts);
    try {
        WriteSurfacePng(out / recipe.path, surface);
    } catch (...) {
        cairo_surface_destroy(surface);
        throw;
    }
    cairo_surface_destroy(surface);
}

struct Job {
    // Borrowed from the vectors in Generate, not owned.
    const Recipe* recipe;
    // A plain function pointer: the lambdas stored here capture nothing and get all they need as
    // arguments.
    void (*make)(const Recipe&, Fonts&, const GenerateOptions&);
};

// Every file depends on its recipe alone, so the jobs run on a few threads in any order and
// the output is the same. Each thread draws with fonts of its own.
void RunJobs(const std::vector<Job>& jobs, const GenerateOptions& options) {
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::atomic<size_t> next{0};
    // One slot per worker, read only after the joins, so no lock is needed.
    std::vector<std::exception_ptr> errors(workers);
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w) {
        // The worker number is copied, since the loop goes on changing w. The rest is taken by
        // reference, which holds because the threads are joined before this function returns.
        threads.emplace_back([&, w] {
            try {
                Fonts fonts(options.fonts);
                // The atomic increment hands each index to one worker, so no job runs twice.
                for (size_t i = next++; i < jobs.size(); i = next++) {
                    jobs[i].make(*jobs[i].recipe, fonts, options);
                }
            } catch (...) {
                // An exception that left the thread's function would end the process, so it is
                // kept for the caller.
                errors[w] = std::current_exception();
                next = jobs.size();  // the others stop after their current file
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // If several workers failed, the lowest-numbered one is reported and the others are dropped.
    for (auto& error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

// The files kept by hand under the source folder's android/ (the layouts), copied as they
// are. Copying in path order keeps the run reproducible.
int CopyHandWritten(const GenerateOptions& options, const std::vector<Job>& jobs) {
    const fs::path source = options.assets / "android";
    std::error_code error;
    // A source folder without android/ is not an error. It gives a count of 0.
    if (!fs::is_directory(source, error))
        return 0;
    std::set<std::string> generated;
    for (const Job& job : jobs)
        generated.insert(job.recipe->path);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    int copied = 0;
    for (const fs::path& file : files) {
        // Taken relative to the assets folder and with forward slashes, so that
        // assets/android/layout/a.xml becomes android/layout/a.xml and can be compared with recipe
        // paths.
        const std::string path = fs::relative(file, options.assets).generic_string();
        if (options.only && !options.only(path))
            continue;
        if (generated.count(path) != 0) {
            throw std::runtime_error(path + " is both a recipe and a file in " + source.string());
        }
        const fs::path target = options.out / path;
        fs::create_directories(target.parent_path());
        // Overwriting lets a run repeat into a tree that already has the files.
        fs::copy_file(file, target, fs::copy_options::overwrite_existing);
        ++copied;
    }
    return copied;
}

}  // namespace

GenerateCounts Generate(const GenerateOptions& options) {
    const fs::path recipes = options.assets / "recipes";
    // These four vectors must stay alive and unchanged until RunJobs returns, as the jobs hold
    // pointers to their elements.
    const std::vector<Recipe> pictures = ReadRecipeSet(recipes, "pictures");
    const std::vector<Recipe> fonts = ReadRecipeSet(recipes, "fonts");
    const std::vector<Recipe> sounds = ReadRecipeSet(recipes, "sounds");
    const std::vector<Recipe> particles = ReadRecipeSet(recipes, "particles");
    GenerateCounts counts;
    std::vector<Job> jobs;
    // the slow ones first, so that no thread is left with a big file at the end
    for (const Recipe& recipe : fonts) {
        if (!Wanted(options, recipe))
            continue;
        ExpectKind(recipe, {"font"});
        jobs.push_back({&recipe, [](const Recipe& r, Fonts& f, const GenerateOptions& o) {
                            BuildBitmapFont(r, o.assets / "recipes", f, o.out);
                        }});
        // Counted when queued. The numbers reach the caller only if every job succeeds, because
        // RunJobs throws otherwise.
        ++counts.fonts;
    }
    for (const Recipe& recipe : sounds) {
        if (!Wanted(options, recipe))
            continue;
        ExpectKind(recipe, {"effect", "music"});
        jobs.push_back({&recipe, [](const Recipe& r, Fonts&, const GenerateOptions& o) {
                            MakeSound(r, o.out);
                        }});
        ++counts.sounds;
    }
    for (const Recipe& recipe : pictures) {
        if (!Wanted(options, recipe))
            continue;
        jobs.push_back({&recipe, [](const Recipe& r, Fonts& f, const GenerateOptions& o) {
                            MakePicture(r, f, o.out);
                        }});
        ++counts.pictures;
    }
    for (const Recipe& recipe : particles) {
        if (!Wanted(options, recipe))
            continue;
        ExpectKind(recipe, {"particle"});
        jobs.push_back({&recipe, [](const Recipe& r, Fonts&, const GenerateOptions& o) {
                            WriteParticleFile(r, o.out);
                        }});
        ++counts.particles;
    }
    // Done before the jobs run, so that a path claimed twice fails before any time goes into
    // drawing or sound.
    counts.copied = CopyHandWritten(options, jobs);
    RunJobs(jobs, options);
    return counts;
}

}  // namespace quorvane::assetgen
