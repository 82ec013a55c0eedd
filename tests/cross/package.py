#!/usr/bin/python3
"""(Debian's python: the font tools are its package.)
Estimates the size of the Android package from the arm64 build.

    package.py GAME OUT_DIR

Lays out what an APK would carry in OUT_DIR and prints the figures:
  - lib/arm64-v8a/libmain.so: the game, stripped (SDL's activity loads the game as libmain.so);
  - the shared objects the game needs, as its dynamic section names them, from Debian's arm64
    builds; the C library, libm and the loader come with Android (bionic) and are not counted;
  - assets/: the three fonts the game draws with, cut down to the characters its texts use;
  - an allowance, not measured here, for SDL's Java activity classes, the manifest and an icon.
The package is then zipped (deflate, as an APK's entries) and the compressed total, the size of a
download, is set against the goal of 8 MiB.
"""
import os
import re
import shutil
import subprocess
import sys
import zipfile

GOAL = 8 * 1024 * 1024
ARCH_LIBS = "/usr/lib/aarch64-linux-gnu"
FONTS = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
         "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"]
ON_THE_DEVICE = ("libc.so", "libm.so", "libdl.so", "libpthread.so", "ld-linux")
JAVA_AND_MANIFEST = 300 * 1024  # SDL's activity classes as dex, the manifest, an icon: an allowance
NOTES = {
    "libstdc++.so.6": "Android's NDK ships libc++_shared.so (about 1 MiB) in its place",
    "libgcc_s.so.1": "linked into the NDK's runtime on Android",
    "libSDL2-2.0.so.0": "Debian's build also carries X11, Wayland and KMS backends",
}


def mib(size):
    return f"{size / (1024 * 1024):.2f} MiB"


def needed(binary):
    text = subprocess.run(["aarch64-linux-gnu-readelf", "-d", binary], check=True, capture_output=True,
                          text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", text)


def strip_into(source, target):
    subprocess.run(["aarch64-linux-gnu-strip", "--strip-unneeded", "-o", target, source], check=True)


def used_characters(source_root):
    """Printable ASCII and every character the sources' string literals name beyond it."""
    chars = {chr(c) for c in range(0x20, 0x7F)}
    escape = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")
    for folder, _, files in os.walk(source_root):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                for line in f:
                    code = line.split("//", 1)[0]
                    for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', code):
                        for short, long_ in escape.findall(literal):
                            chars.add(chr(int(short or long_, 16)))
                        chars.update(c for c in literal if ord(c) > 0x7F)
    return chars


def subset_font(source, target, chars):
    import logging
    from fontTools import subset
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # it names each table it drops
    options = subset.Options()
    options.hinting = False  # the game's rasteriser (stb_truetype) does not run hinting programs
    options.layout_features = ["kern"]
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    subset.save_font(font, target, options)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    game, out = argv[1], argv[2]
    shutil.rmtree(out, ignore_errors=True)
    libs = os.path.join(out, "lib", "arm64-v8a")
    assets = os.path.join(out, "assets")
    os.makedirs(libs)
    os.makedirs(assets)

    entries = []  # (path in the package, note)
    strip_into(game, os.path.join(libs, "libmain.so"))
    print(f"sizes: the game, arm64, stripped: {os.path.getsize(os.path.join(libs, 'libmain.so'))} bytes "
          f"({mib(os.path.getsize(os.path.join(libs, 'libmain.so')))}; {mib(os.path.getsize(game))} with debug information)")
    entries.append(("lib/arm64-v8a/libmain.so", "the game"))
    for name in needed(game):
        if name.startswith(ON_THE_DEVICE):
            continue
        source = os.path.realpath(os.path.join(ARCH_LIBS, name))
        if not os.path.exists(source):
            print(f"sizes: {name} is not in {ARCH_LIBS}: left out of the estimate")
            continue
        strip_into(source, os.path.join(libs, name))
        entries.append((f"lib/arm64-v8a/{name}", NOTES.get(name, "")))

    chars = used_characters(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src"))
    fonts_before = 0
    for source in FONTS:
        font = os.path.basename(source)
        fonts_before += os.path.getsize(source)
        subset_font(source, os.path.join(assets, font), chars)
        entries.append((f"assets/{font}", f"{len(chars)} characters of {os.path.getsize(source)} bytes' worth"))

    archive = os.path.join(out, "package.zip")
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for path, _ in entries:
            z.write(os.path.join(out, path), path)
    with zipfile.ZipFile(archive) as z:
        packed = {info.filename: (info.file_size, info.compress_size) for info in z.infolist()}

    print(f"sizes: {'in the package':42} {'bytes':>10} {'zipped':>10}")
    for path, note in entries:
        size, compressed = packed[path]
        print(f"sizes:   {path:40} {size:>10} {compressed:>10}" + (f"  ({note})" if note else ""))
    unpacked = sum(size for size, _ in packed.values())
    zipped = sum(compressed for _, compressed in packed.values())
    total = zipped + JAVA_AND_MANIFEST
    print(f"sizes:   {'allowance: Java classes, manifest, icon':40} {JAVA_AND_MANIFEST:>10} {JAVA_AND_MANIFEST:>10}")
    print(f"sizes: fonts {mib(fonts_before)} whole, cut to the game's characters")
    print(f"sizes: package estimate {total} bytes = {mib(total)} zipped ({mib(unpacked + JAVA_AND_MANIFEST)} unzipped, "
          f"as installed with uncompressed native libraries); goal at most {mib(GOAL)}: "
          + ("within it" if total <= GOAL else f"over by {mib(total - GOAL)}"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
