#include "framework/Http.h"

#include "framework/Utility.h"
#include "runtime/web/WebRequest.h"

namespace Pellorin {

void Http::Post(const std::string& uri, const web::Form& postData, Callback callbackFunc, int timeout) {
    Utility::StartCoroutine(Upload(uri, postData, std::move(callbackFunc), timeout));
}

engine::Routine Http::Upload(std::string uri, web::Form postData, Callback callbackFunc, int timeout) {
    auto request = web::WebRequest::Post(uri, postData);
    request->SetTimeout(timeout);  // a negative time-out is refused there, with a logged error
    request->SendWebRequest();
    // The answer never comes inside the call that posted, even when the
    // transfer thread is that quick.
    co_await engine::NextFrame();
    co_await *request;
    std::optional<std::string> error;
    std::optional<std::string> result;
    if (request->result() == web::Result::Success)
        result = request->text();
    else
        error = request->error();
    request->Dispose();
    if (callbackFunc) callbackFunc(error, result);
}

}  // namespace Pellorin
