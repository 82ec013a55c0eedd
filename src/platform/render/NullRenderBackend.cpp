/*
 * Works out what a frame would cost without drawing it. draw() takes the mesh list, the skybox and
 * the UI list, counts the batches they fall into and copies the texts. Each call replaces the
 * results of the one before, and only the frame count adds up. measureText() depends on its
 * arguments alone, so layout can call it before any frame is drawn.
 */
#include "platform/render/NullRenderBackend.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace platform {
namespace {

int meshBatches(const std::vector<MeshDraw>& draws) {
    // Additive is tested before alpha, and a draw with alpha 0 counts for nothing. One mesh drawn
    // with alpha 1, 1 and 0.5 makes two batches.
    std::set<std::pair<const MeshData*, int>> batches;  // opaque 0, blended 1, additive 2
    for (const MeshDraw& draw : draws)
        if (draw.mesh && draw.tint.a > 0.0f)
            batches.insert({draw.mesh.get(), draw.additive ? 2 : draw.tint.a < 1.0f ? 1 : 0});
    return static_cast<int>(batches.size());
}

bool visible(const UiItem& item) {
    if (item.color.a <= 0) return false;
    return item.kind == UiItemKind::Text ? !item.text.empty() : item.width > 0 && item.height > 0;
}

// A UI batch lasts while the texture stays the same; plain rectangles fit in any batch.
int uiBatches(const std::vector<UiItem>& items) {
    struct Texture {
        const void* image = nullptr;
        int fontSize = 0;
        bool bold = false;
        bool operator==(const Texture&) const = default;
    };
    int batches = 0;
    bool open = false;
    std::optional<Texture> bound;
    for (const UiItem& item : items) {
        if (!visible(item)) continue;
        std::optional<Texture> wanted;
        if (item.kind == UiItemKind::Image && item.image) wanted = Texture{item.image.get(), 0, false};
        if (item.kind == UiItemKind::Text)
            wanted = Texture{nullptr, static_cast<int>(item.pixelSize + 0.5f), item.bold};
        // A plain rectangle wants no texture, so it never ends a batch, and a batch it opened
        // takes the first texture that follows. Rectangle, text, rectangle, bold text make two
        // batches.
        if (!open || (wanted && bound && !(*wanted == *bound))) {
            ++batches;
            open = true;
            bound.reset();
        }
        if (wanted) bound = wanted;
    }
    return batches;
}

}  // namespace

void NullRenderBackend::draw(const RenderFrame& frame) {
    ++frames_;
    meshDraws_ = static_cast<int>(frame.meshes.size());
    drawCalls_ = meshBatches(frame.meshes) + (frame.skybox ? 1 : 0) + uiBatches(frame.ui);
    texts_.clear();
    for (const UiItem& item : frame.ui)
        if (item.kind == UiItemKind::Text) texts_.push_back(item.text);
}

float NullRenderBackend::measureText(std::string_view text, float pixelSize, bool bold) const {
    const float advance = pixelSize * (bold ? 0.5f : 0.45f);
    float widest = 0;
    float line = 0;
    for (const char c : text) {
        if (c == '\n') {
            line = 0;
            continue;
        }
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
        // At 20 pixels "ab c" is three advances of 9 and a space of 5.4, so 32.4.
        line += c == ' ' ? pixelSize * 0.27f : advance;
        widest = std::max(widest, line);
    }
    return widest;
}

}  // namespace platform
