// PNG files of RGBA images: screenshots are written with it, tests read them back.
#pragma once

#include <optional>
#include <string>

#include "platform/render/RenderFrame.h"

namespace platform::gl {

class PngFile {
public:
    // False with the reason when the file cannot be written.
    static bool write(const ImageData& image, const std::string& path, std::string& error);
    static std::optional<ImageData> read(const std::string& path, std::string& error);
};

}  // namespace platform::gl
