/*
 * Moves images between memory and PNG files through stb, as 8-bit RGBA rows without padding, and
 * reports failures as error text in the Result.
 */
#include "platform/gl/PngFile.h"

#include <cstdlib>
#include <memory>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace platform::gl {

Result<void> PngFile::write(const ImageData& image, const std::string& path) {
    // A negative size wraps to a huge value here, but the sign tests below come first. A 2 by 3
    // image must hold 24 bytes.
    const std::size_t expected = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) return fail("the image has no pixels");
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
        return fail("cannot write " + path);
    return {};
}

Result<ImageData> PngFile::read(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    // The 4 makes stb expand whatever the file holds to RGBA; channels receives the file's own
    // count.
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(stbi_load(path.c_str(), &width, &height, &channels, 4),
                                                                &stbi_image_free);
    if (!pixels)
        return fail("cannot read " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
    ImageData image;
    image.name = path;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
    return image;
}

}  // namespace platform::gl
