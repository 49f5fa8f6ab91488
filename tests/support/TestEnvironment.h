#pragma once

#include <optional>
#include <string>

// Helpers for tests that touch files and environment variables. Every test program runs its
// tests one per process under CTest, but a program may also run them all in one process, so
// both helpers restore what they changed.
namespace quorvane::test {

// A fresh directory under $TMPDIR (or /tmp), made with mkdtemp; removed with its whole
// content on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Writes text to Path()/relative (creating missing parent directories); returns the path.
    std::string WriteFile(const std::string& relative, const std::string& text) const;

private:
    std::string m_path;
};

// Sets (or with nullopt, unsets) one environment variable for the scope's lifetime and
// restores the earlier value afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

}  // namespace quorvane::test
