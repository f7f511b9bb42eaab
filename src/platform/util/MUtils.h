#pragma once
// The platform layer's static utilities: the click throttle of the match-3
// buttons, the parser of host answer texts, the resident-identity check, text
// tests, a deep equality, MD5 texts, the signed form POST, a cache-defeating
// URL suffix, degree sine and cosine, per-thread random generators, the DES
// text cipher and the screen capture used by the native share.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/util/MCaptureHelper.h"

namespace GameCenterSDK {

class MUtils {
public:
    // The shared instance (it holds nothing; kept for callers that want an object).
    [[nodiscard]] static MUtils& GetInstance();

    // --- click throttle --------------------------------------------------

    // Minimum interval, in seconds of unscaled real time, between two accepted clicks.
    static constexpr float DoubleClickTime = 0.5f;
    // True when more than DoubleClickTime passed since the previous call;
    // every call, accepted or not, restarts the interval. Main thread only.
    [[nodiscard]] static bool IsRepeatedlyClick();
    // Forgets the previous click, as at start-up (for a restarted clock).
    static void ResetClickGuard();

    // --- host answers ----------------------------------------------------

    // Splits "code=<c>&msg=<m>&info=<i>" (or "code=<c>&msg=<m>") into a map
    // with exactly the keys "code", "msg" and "info" ("info" empty for the
    // two-part form). The parts lie on one line; greedy, so the code runs to
    // the last "&msg=" that the rest can follow and the message to the last
    // "&info=". A text that does not match gives the three keys with empty
    // values; an absent text gives the empty map.
    [[nodiscard]] static std::map<std::string, std::string> StringToDictionary(
        std::optional<std::string_view> message);

    // --- resident identity -----------------------------------------------

    // True for a well-formed 18-character resident identity number (digits,
    // region code, birth date, ISO 7064 MOD 11-2 check character) whose
    // holder is 18 or older today. Neither the number nor the birth date nor
    // the age is ever logged.
    [[nodiscard]] static bool CheckIDCardNumberFormat(std::optional<std::string_view> idCardNumber);
    // Birth date "yyyy-MM-dd" to 0 when its holder is 18 or older today and 1
    // otherwise; a date that cannot be read counts as not adult (1).
    [[nodiscard]] static int CalculateAge(std::string_view birthDay);

    // --- texts -------------------------------------------------------------

    // Both absent or empty: true; exactly one of them: false; otherwise
    // whether `substring` occurs in `source` (ordinal, optionally ignoring case).
    [[nodiscard]] static bool IsContains(std::optional<std::string_view> source,
                                         std::optional<std::string_view> substring, bool bCaseInsensitive);
    // Equal ignoring letter case; two absent texts are equal, an absent and a present one are not.
    [[nodiscard]] static bool IsStrCompare(std::optional<std::string_view> strValueA,
                                           std::optional<std::string_view> strValueB);

    // --- type tests and deep equality --------------------------------------

    template <typename T>
    [[nodiscard]] static constexpr bool IsStringType() {
        return std::is_same_v<std::remove_cv_t<T>, std::string>;
    }
    template <typename T>
    [[nodiscard]] static constexpr bool IsEnumType() {
        return std::is_enum_v<T>;
    }
    // The generic list (std::vector); built-in arrays do not count.
    template <typename T>
    [[nodiscard]] static constexpr bool IsArrayType() {
        return IsVector<std::remove_cv_t<T>>::value;
    }
    // A record type: a class or struct that is not text, not a list and not a reference.
    template <typename T>
    [[nodiscard]] static constexpr bool IsCustomClassType() {
        return !std::is_reference_v<T> && std::is_class_v<T> && !std::is_void_v<T> && !std::is_enum_v<T> &&
               !std::is_arithmetic_v<T> && !IsStringType<T>() && !IsArrayType<T>();
    }

    // Deep equality. Lists: same count and IfEquals element by element.
    // Shared pointers: the same object or both null, otherwise objects of the
    // same run-time type that are IfEquals. Records that list their own
    // fields with `auto Fields() const { return std::tie(...); }` are compared
    // field by field (inherited fields are not visited); other types use ==.
    template <typename T>
    [[nodiscard]] static bool IfEquals(const T& l, const T& r);

    // --- numbers -----------------------------------------------------------

    // Cosine and sine of an angle in degrees (converted in single precision).
    [[nodiscard]] static float CosEx(float Deg);
    [[nodiscard]] static float SinEx(float Deg);
    // The calling thread's own generator, seeded from the system's
    // cryptographic random source on first use. Safe on worker threads.
    [[nodiscard]] static std::mt19937& GetThreadRandom();

    // --- digests, cipher and signed post --------------------------------------

    // MD5 of the UTF-8 bytes as 32 upper-case hex digits.
    [[nodiscard]] static std::string CreateMD5Hash(std::string_view input);
    // MD5 of the UTF-8 bytes as 32 lower-case hex digits.
    [[nodiscard]] static std::string MD5Encrypt(std::string_view strText);

    // DES-CBC with PKCS7 fill; the key is the key text filled with "z" to 8
    // characters and cut there, the IV the configured one (MCipherSettings).
    // Encryption answers Base64, or nothing (logged) when it fails: the
    // plain text is never handed back in its place.
    [[nodiscard]] static std::optional<std::string> EncryptDES(std::string_view encryptString,
                                                               std::string_view encryptKey);
    // Base64 in, text out; a text that does not decrypt is answered unchanged.
    [[nodiscard]] static std::string DecryptDES(std::string_view decryptString, std::string_view decryptKey);
    // EncryptDES and DecryptDES with the configured key text.
    [[nodiscard]] static std::optional<std::string> FileEncrypt(std::string_view KeyString);
    [[nodiscard]] static std::string FileDecrypt(std::string_view KeyString);

    // Posts the pairs as a form (keys and values URL-encoded, in order) with
    // a last field "sign" = CreateMD5Hash(the values joined + postkey), and
    // answers the response body. Blocks the calling thread; a network or
    // server failure throws std::runtime_error.
    [[nodiscard]] static std::string GetPostResult(const std::string& url,
                                                   const std::vector<std::pair<std::string, std::string>>& postdata,
                                                   std::string_view postkey);

    // `url` + "?p=" + two numbers of [1000000, 8000000) from the engine's
    // random generator + the local time "hhmmss" (12-hour clock). The suffix
    // is appended even when the URL already has a query.
    [[nodiscard]] static std::string URLAntiCacheRandomizer(std::string_view url);

    // --- screen capture ------------------------------------------------------

    // (picture, bare file name); the name is null when the capture failed.
    using ScreenshotCallback =
        engine::Delegate<void(const std::shared_ptr<engine::Texture2D>& picture, const MText& fileName)>;
    // Captures the screen rectangle (pixels) in a routine on the layer's
    // routine host and answers the callback when the file is saved or the
    // capture failed; a null callback still captures and saves.
    static void CallScreenshot(ScreenshotCallback callback, float rectX, float rectY, float width, float height);

private:
    template <typename T>
    struct IsVector : std::false_type {};
    template <typename U, typename A>
    struct IsVector<std::vector<U, A>> : std::true_type {};
    template <typename T>
    struct IsSharedPtr : std::false_type {};
    template <typename U>
    struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

    template <typename Tuple, std::size_t... I>
    static bool FieldsEqual(const Tuple& a, const Tuple& b, std::index_sequence<I...>) {
        return (IfEquals(std::get<I>(a), std::get<I>(b)) && ...);
    }

    static float currentPressTime;
    static MCaptureHelper::CaptureCallback capture_Action;  // the adapter of the latest capture
};

template <typename T>
bool MUtils::IfEquals(const T& l, const T& r) {
    if constexpr (IsSharedPtr<T>::value) {
        if (l == r) return true;
        if (!l || !r) return false;
        using U = typename T::element_type;
        if constexpr (std::is_polymorphic_v<U>) {
            if (typeid(*l) != typeid(*r)) return false;
        }
        return IfEquals<std::remove_cv_t<U>>(*l, *r);
    } else if constexpr (IsArrayType<T>()) {
        if (&l == &r) return true;
        if (l.size() != r.size()) return false;
        for (std::size_t i = 0; i < l.size(); ++i)
            if (!IfEquals(l[i], r[i])) return false;
        return true;
    } else if constexpr (IsCustomClassType<T>() && requires(const T& t) { t.Fields(); }) {
        if (&l == &r) return true;
        const auto a = l.Fields();
        const auto b = r.Fields();
        return FieldsEqual(a, b, std::make_index_sequence<std::tuple_size_v<decltype(a)>>{});
    } else {
        return l == r;
    }
}

}  // namespace GameCenterSDK
