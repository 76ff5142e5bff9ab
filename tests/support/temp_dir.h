#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace wb::test {

// A fresh folder that is removed again, and the current directory while it is alive when
// asked to be, since the search reads "woerter.txt" from there.
class TempDir {
public:
    explicit TempDir(bool enter = true);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
    bool entered_;
};

// Open descriptors of this process, to see that nothing is left open.
int OpenDescriptorCount();

}  // namespace wb::test
