#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

// Helpers shared by the fuzz targets. Not part of the engine: the targets reach the parsers
// only through the engine's public headers, as an application would.
namespace vqmap::fuzz {

// The input as text, bytes unchanged (NULs included).
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Creates the process's Qt application once (a QGuiApplication; on the offscreen platform unless
// QT_QPA_PLATFORM names another), for parsers that read through Qt's files, timers and images.
// Later calls do nothing.
void ensureApplication();

// A folder of this process's own under the system's temporary folder, made on first use and
// removed with everything in it when the process exits normally.
const std::filesystem::path& scratchFolder();

// Writes the bytes as the whole content of path (folders made as needed); aborts when it cannot,
// since a target that silently reads nothing would fuzz nothing.
void writeFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);

// Runs the Qt event loop until done() holds, at most limitMs of real time; true when it held.
// Then deletes what was handed to deleteLater(), so one input's objects do not pile up.
bool pumpEventsUntil(const std::function<bool()>& done, int limitMs = 5000);

}  // namespace vqmap::fuzz
