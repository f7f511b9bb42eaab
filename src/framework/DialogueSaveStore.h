#pragma once
// The conversation layer's save slots kept in the encrypted Storage: each
// slot's text is the value of its key there. The game hands one of these to
// dialogue::SaveSystem::SetStore at start-up.
#include <optional>
#include <string>
#include <string_view>

#include "runtime/dialogue/SaveSystem.h"

namespace Pellorin {

class DialogueSaveStore : public dialogue::SaveStore {
public:
    // Empty for a missing key and for a file that does not decrypt (Storage logs that one).
    [[nodiscard]] std::optional<std::string> Get(std::string_view key) override;
    [[nodiscard]] bool Has(std::string_view key) override;
    bool Set(std::string_view key, std::string_view text) override;
    void Delete(std::string_view key) override;
};

}  // namespace Pellorin
