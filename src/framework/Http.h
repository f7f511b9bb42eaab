#pragma once
// A one-call HTTP form poster: posts URL-encoded fields and hands the answer
// (or the error) to a callback on the main thread. The posting routine runs on
// the application component.
#include <optional>
#include <string>

#include "runtime/engine/Delegate.h"
#include "runtime/engine/Routine.h"
#include "runtime/web/UrlEncoding.h"

namespace Pellorin {

class Http {
public:
    // (error text, result text): exactly one of them is set. A connection
    // error or an HTTP error status gives the error; otherwise the body.
    using Callback = engine::Delegate<void(const std::optional<std::string>& error,
                                           const std::optional<std::string>& result)>;

    // Starts the posting routine on the application component. The body is
    // `postData` as "application/x-www-form-urlencoded" UTF-8 text (empty for
    // no fields); timeout is in seconds, 0 for none.
    static void Post(const std::string& uri, const web::Form& postData, Callback callbackFunc, int timeout = 0);
    // The posting routine itself, for callers that run it themselves.
    [[nodiscard]] static engine::Routine Upload(std::string uri, web::Form postData, Callback callbackFunc,
                                                int timeout);
};

}  // namespace Pellorin
