#include "platform/util/MCaptureHelper.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "platform/util/MLocalClock.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/DurableFile.h"

namespace GameCenterSDK {
namespace {

struct Reader {
    std::mutex lock;
    MCaptureHelper::ScreenReader read;
};

Reader& ScreenSource() {
    static Reader reader;
    return reader;
}

// A capture never replaces an earlier one: taken within the same second, it
// gets a counter ("image05090307-2.png").
std::string FreeFileName(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ignored;
    if (!std::filesystem::exists(folder / name, ignored)) return name;
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 2;; ++n) {
        std::string candidate = stem + "-" + std::to_string(n) + ".png";
        if (!std::filesystem::exists(folder / candidate, ignored)) return candidate;
    }
}

void Answer(const MCaptureHelper::CaptureCallback& callback, const std::shared_ptr<engine::Texture2D>& picture,
            const MText& fileName) {
    if (!callback) {
        engine::Debug::LogError("[PellorinSDK]Action is null!");
        return;
    }
    const bool saved = fileName && !fileName->empty();
    callback(picture, fileName, saved ? MText() : MText("error"));
}

}  // namespace

void MCaptureHelper::SetScreenReader(ScreenReader reader) {
    std::lock_guard lock(ScreenSource().lock);
    ScreenSource().read = std::move(reader);
}

bool MCaptureHelper::HasScreenReader() {
    std::lock_guard lock(ScreenSource().lock);
    return static_cast<bool>(ScreenSource().read);
}

std::string MCaptureHelper::PICTUREPATH() { return engine::Application::persistentDataPath() + "/Pictures/mime_image/"; }

std::string MCaptureHelper::FileNameNow() {
    const MLocalDateTime now = MLocalClock::Now();
    // Two-digit fields: without them the 1st at 11:01:01 and the 11th at 1:01:01 share a name.
    return fmt::format("image{:02}{:02}{:02}{:02}.png", now.day, now.hour, now.minute, now.second);
}

engine::Routine MCaptureHelper::GetScreenCapture(CaptureCallback mCallback, float rectX, float rectY, float width,
                                                 float height) {
    co_await engine::WaitForSeconds(0.1f);
    const std::filesystem::path folder = PICTUREPATH();
    std::error_code failed;
    if (!std::filesystem::exists(folder, failed)) {
        std::filesystem::create_directories(folder, failed);
        if (failed) engine::Debug::LogError("[PellorinSDK]cannot create " + folder.string() + ": " + failed.message());
    }
    co_await engine::WaitForEndOfFrame{};

    ScreenReader read;
    {
        std::lock_guard lock(ScreenSource().lock);
        read = ScreenSource().read;
    }
    auto picture = std::make_shared<engine::Texture2D>(static_cast<int>(width), static_cast<int>(height));
    if (!read || !read(rectX, rectY, width, height, *picture)) {
        engine::Debug::LogError("[PellorinSDK]screen capture: there is no rendered screen to read");
        Answer(mCallback, nullptr, std::nullopt);
        co_return;
    }
    // The picture is opaque (RGB): alpha plays no part in a screen capture.
    std::vector<engine::Color32> pixels = picture->GetPixels();
    for (auto& pixel : pixels) pixel.a = 255;
    picture->SetPixels(pixels);
    const std::vector<std::uint8_t> png = picture->EncodeToPNG();
    co_await engine::WaitForSeconds(0.1f);

    const std::string fileName = FreeFileName(folder, FileNameNow());
    const engine::FileResult written =
        png.empty() ? engine::FileResult::Failed(EINVAL, "empty picture") : engine::WriteFileDurably(folder / fileName, png);
    if (!written) {
        engine::Debug::LogError("[PellorinSDK]screen capture: " + written.error);
        Answer(mCallback, picture, std::nullopt);
        co_return;
    }
    Answer(mCallback, picture, fileName);
}

}  // namespace GameCenterSDK
