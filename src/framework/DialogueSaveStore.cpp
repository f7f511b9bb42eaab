#include "framework/DialogueSaveStore.h"

#include "framework/Storage.h"

namespace Pellorin {

std::optional<std::string> DialogueSaveStore::Get(std::string_view key) {
    if (!Storage::HasKey(key)) return std::nullopt;
    return Storage::GetString(key);
}

bool DialogueSaveStore::Has(std::string_view key) { return Storage::HasKey(key); }

bool DialogueSaveStore::Set(std::string_view key, std::string_view text) { return Storage::SetString(key, text); }

void DialogueSaveStore::Delete(std::string_view key) { Storage::DeleteKey(key); }

}  // namespace Pellorin
