/*
 * Collects paths and contents, then hands out an EmbeddedAssets made of views into the fixture's
 * own storage, so the fixture must outlive what build() returns. Text goes through Brotli on its
 * way in, while raw bytes are stored untouched, which allows contents that do not decompress.
 */
#pragma once

// A small collection of embedded files, compressed the way the build step
// compresses the real one.

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "shell/embedded_assets.h"

namespace tolvane::shell::asset_testing {

class AssetFixture {
  public:
    void add(std::string path, const std::string& content) { add_raw(path, brotli_of(content)); }
    void add_raw(std::string path, std::vector<std::uint8_t> stored) {
        paths_.push_back(std::move(path));
        stored_.push_back(std::move(stored));
    }
    EmbeddedAssets build() const {
        std::vector<EmbeddedFile> files;
        for (std::size_t i = 0; i < paths_.size(); ++i) {
            files.push_back({paths_[i], {stored_[i].data(), stored_[i].size()}});
        }
        return EmbeddedAssets(std::move(files));
    }
    static std::vector<std::uint8_t> brotli_of(const std::string& text) {
        std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
        // Goes in as the room available and comes back as the bytes written; the resize below then
        // cuts off the unused tail.
        std::size_t size = out.size();
        EXPECT_TRUE(BrotliEncoderCompress(
            5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
            reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
        out.resize(size);
        return out;
    }

  private:
    // Stable storage: the collection keeps views into these.
    std::deque<std::string> paths_;
    // Entry i belongs to path i, so both deques must grow together. Adding to the end of a deque
    // leaves existing elements where they are, so views from an earlier build() survive later
    // additions.
    std::deque<std::vector<std::uint8_t>> stored_;
};

}  // namespace tolvane::shell::asset_testing
