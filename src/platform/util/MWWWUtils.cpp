#include "platform/util/MWWWUtils.h"

#include <cstdint>
#include <vector>

#include "runtime/engine/Debug.h"

namespace GameCenterSDK {
namespace {

engine::Routine RunRequest(std::shared_ptr<web::WebRequest> request, const char* operation,
                           MWWWUtils::Callback callback) {
    // Start in the next frame, as callers expect of a fresh routine.
    co_await engine::NextFrame{};
    request->SendWebRequest();
    while (!request->isDone()) co_await engine::WaitForSeconds(0.1f);

    const web::Result result = request->result();
    const long code = request->responseCode();
    const bool failed = result == web::Result::ConnectionError || result == web::Result::ProtocolError ||
                        result == web::Result::DataProcessingError || code != 200;
    if (failed) {
        std::string error = request->error();
        // A status such as 201 or 204 counts as a failure here without the web layer calling it one.
        if (error.empty()) error = "HTTP status " + std::to_string(code);
        engine::Debug::LogErrorFormat("[PellorinSDK] {} URL:{} Code:{} Error:\n{}", operation, request->url(), code,
                                      error);
        if (callback) callback(std::nullopt, error);
    } else if (callback) {
        callback(request->text(), std::nullopt);
    }
    request->Dispose();
}

}  // namespace

std::shared_ptr<web::WebRequest> MWWWUtils::BuildGet(const std::string& url) {
    auto request = web::WebRequest::Get(url);
    request->SetRequestHeader("Content-Type", "application/json;charset=utf-8");
    request->SetRequestHeader("Accept", "application/json");
    request->SetTimeout(TimeoutSeconds);
    return request;
}

std::shared_ptr<web::WebRequest> MWWWUtils::BuildPost(const std::string& url, const std::string& data) {
    // std::string holds the UTF-8 bytes as they are; no re-encoding.
    std::vector<std::uint8_t> body(data.begin(), data.end());
    auto request = web::WebRequest::Post(url, std::move(body), "application/json");
    request->SetRequestHeader("Accept", "application/json");
    request->SetTimeout(TimeoutSeconds);
    return request;
}

engine::Routine MWWWUtils::WWWGetRequest(std::string url, Callback callback) {
    return RunRequest(BuildGet(url), "WWWGetRequest", std::move(callback));
}

engine::Routine MWWWUtils::WWWPostRequest(std::string url, std::string data, Callback callback) {
    return RunRequest(BuildPost(url, data), "WWWPostRequest", std::move(callback));
}

}  // namespace GameCenterSDK
