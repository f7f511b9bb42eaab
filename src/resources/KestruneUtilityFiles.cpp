// Kestrune.Utility: files of the scripts, kept inside the persistent data
// folder. The paths come from downloaded scripts, so every one is checked
// before it is joined to the folder.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "resources/KestruneUtility.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/DamagedFiles.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/DurableFile.h"

namespace Kestrune {
namespace {

namespace fs = std::filesystem;

// Why the path, with the symbolic links of its existing part resolved, is
// not inside the folder; empty when it is. Both sides are resolved, so a
// data folder reached through a link of its own is still itself.
std::string ResolvedOutside(const fs::path& path, const fs::path& folder) {
    // weakly_canonical resolves the part of the path that exists and keeps the rest as plain
    // names, so a file that is yet to be written can be checked too. With the error_code overloads
    // a failure becomes a reason text instead of an exception.
    std::error_code error;
    const fs::path resolvedFolder = fs::weakly_canonical(folder, error);
    if (error) return "cannot be resolved (" + error.message() + ")";
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error) return "cannot be resolved (" + error.message() + ")";
    // The two paths are compared step by step, not as strings: with the folder /data/app, the path
    // /data/app2/x fails at the step app2, where a string prefix test would accept it. The folder
    // itself passes, since all its steps match.
    auto part = resolved.begin();
    for (const fs::path& step : resolvedFolder) {
        if (part == resolved.end() || *part != step) return "leads out through a symbolic link";
        ++part;
    }
    return {};
}

// The path joined to the persistent data folder, or empty (logged) when it could leave it.
std::optional<fs::path> Confined(const std::string& path, const char* operation) {
    std::string why;
    if (path.find('\0') != std::string::npos)
        why = "holds a NUL character";
    else if (path.find('\\') != std::string::npos)
        why = "holds a backslash";
    else if (!path.empty() && path.front() == '/')
        why = "is absolute";
    else {
        // Looks at each part between slashes: "a/../b" is refused at its second part although it
        // would end up inside, while "a..b" is an ordinary name and passes. The loop runs up to
        // start == size, so an empty last part after a closing slash is still a valid round.
        std::size_t start = 0;
        while (start <= path.size()) {
            // Without a further slash find returns npos, which min turns into the end of the path.
            const std::size_t end = std::min(path.find('/', start), path.size());
            if (path.compare(start, end - start, "..") == 0 && end - start == 2) {
                why = "climbs out with \"..\"";
                break;
            }
            start = end + 1;
        }
    }
    const fs::path root = engine::Application::persistentDataPath();
    // An absolute path would replace root in this join, but then why is already set and full is
    // not returned. The empty path means the data folder itself; joining it would add a trailing
    // separator.
    const fs::path full = path.empty() ? root : root / path;
    // Links are looked up on disk only when the text checks have found nothing, so the first
    // reason found is the one logged.
    if (why.empty()) why = ResolvedOutside(full, root);
    if (!why.empty()) {
        std::string shown = path;
        for (char& c : shown)
            if (c == '\0') c = '?';
        engine::Debug::LogError(fmt::format(
            "[ERROR] Kestrune.Utility.{}: path \"{}\" {}; paths are relative to the persistent data folder",
            operation, shown, why));
        return std::nullopt;
    }
    return full;
}

// Writes one code point as one to four bytes, six bits to each byte after the first. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 bytes (after their byte-order mark) as UTF-8; a broken pair becomes U+FFFD.
std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    auto unit = [&](std::size_t i) -> char16_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    // Steps over whole two-byte units; an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate needs a second unit, hence i + 3. The pair D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and i skips the low half.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const char16_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                // Only the high half is replaced; i stays put, so the unit after it is decoded on
                // its own in the next round.
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c < 0xE000) {
            // Reached by a low surrogate without a high one before it, and by a high surrogate
            // that is the last unit.
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// The byte-order mark alone decides the encoding, and it is removed from the result. Bytes without
// one are returned unchanged, with no check that they are valid UTF-8.
std::string DecodeText(const std::string& bytes) {
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
    if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0) return FromUtf16(std::string_view(bytes).substr(2), false);
    if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFE\xFF") == 0) return FromUtf16(std::string_view(bytes).substr(2), true);
    return bytes;
}

}  // namespace

bool Utility::IsDirectoryExists(const std::string& path) {
    const auto full = Confined(path, "IsDirectoryExists");
    if (!full) return false;
    std::error_code error;
    return fs::is_directory(*full, error);
}

// A refused path gives false, but a folder that cannot be made throws, so callers have two kinds
// of failure to handle. A folder that already exists counts as success.
bool Utility::CreateDirectory(const std::string& path) {
    const auto full = Confined(path, "CreateDirectory");
    if (!full) return false;
    std::error_code error;
    if (fs::is_directory(*full, error)) return true;
    fs::create_directories(*full, error);
    if (error)
        throw std::runtime_error(
            fmt::format("Kestrune.Utility.CreateDirectory: cannot create \"{}\": {}", full->string(), error.message()));
    return true;
}

// Works on the text of the path, so the folder need not exist. The result begins with the data
// folder's own path, unlike that of SetDamagedFileAside, and is empty when the path is refused.
std::string Utility::GetParentDirectory(const std::string& path) {
    auto full = Confined(path, "GetParentDirectory");
    if (!full) return {};
    fs::path normal = full->lexically_normal();
    if (!normal.has_filename() && normal.has_parent_path()) normal = normal.parent_path();  // "a/b/" is "a/b"
    return normal.parent_path().string();
}

// A refused path, a missing file and a folder all give nullopt; a file that is there but cannot be
// opened throws.
std::optional<std::string> Utility::ReadFile(const std::string& path) {
    const auto full = Confined(path, "ReadFile");
    if (!full) return std::nullopt;
    std::error_code error;
    if (!fs::is_regular_file(*full, error)) return std::nullopt;
    std::ifstream in(*full, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("Kestrune.Utility.ReadFile: cannot open \"{}\"", full->string()));
    // An empty file inserts nothing here, which sets the fail bit of bytes but not of in, so the
    // result is an empty string and not nullopt.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw std::runtime_error(fmt::format("Kestrune.Utility.ReadFile: cannot read \"{}\"", full->string()));
    return DecodeText(bytes.str());
}

bool Utility::WriteFile(const std::string& path, const std::string& contents) {
    const auto full = Confined(path, "WriteFile");
    if (!full) return false;
    std::error_code error;
    // Parent folders are not created here; scripts call CreateDirectory first.
    const fs::path folder = full->parent_path();
    if (!fs::is_directory(folder, error))
        throw std::runtime_error(
            fmt::format("Kestrune.Utility.WriteFile: the folder of \"{}\" does not exist", full->string()));
    if (fs::is_directory(*full, error))
        throw std::runtime_error(fmt::format("Kestrune.Utility.WriteFile: \"{}\" is a folder", full->string()));
    // Written durably, so a crash leaves the old file or the new one.
    if (const engine::FileResult written = engine::WriteFileDurably(*full, contents); !written)
        throw std::runtime_error(fmt::format("Kestrune.Utility.WriteFile: {}", written.error));
    return true;
}

// Throws on a refused path too, where the other methods return an empty or false value, so a
// returned string always names a file set aside.
std::string Utility::SetDamagedFileAside(const std::string& path) {
    const auto full = Confined(path, "SetDamagedFileAside");
    if (!full)
        throw std::runtime_error(fmt::format("Kestrune.Utility.SetDamagedFileAside: path \"{}\" refused", path));
    fs::path copy;
    if (const engine::FileResult aside = engine::DamagedFiles::SetAside(*full, &copy); !aside)
        throw std::runtime_error(fmt::format("Kestrune.Utility.SetDamagedFileAside: {}", aside.error));
    // Only the file name is taken from copy; the folder is the one the script gave, so the result
    // is again relative and can be passed to ReadFile.
    return (fs::path(path).parent_path() / copy.filename()).string();
}

}  // namespace Kestrune
