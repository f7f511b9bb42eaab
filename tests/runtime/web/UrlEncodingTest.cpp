/*
 * Checks URL escaping and unescaping against each other, and the encoding of form fields.
 */
#include "runtime/web/UrlEncoding.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlEncoding, EscapeKeepsOnlyUnreservedCharacters) {
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a+b"},
        {"a+b", "a%2Bb"},
        {"&=?/#%", "%26%3D%3F%2F%23%25"},
        {"\xC3\xBC", "%C3%BC"},
        {"\n", "%0A"},
    };
    // Each row is checked both ways, so a pair must survive the round trip.
    for (const auto& c : cases) {
        EXPECT_EQ(web::EscapeURL(c.text), c.escaped) << c.text;
        EXPECT_EQ(web::UnescapeURL(c.escaped), c.text) << c.escaped;
    }
}

TEST(UrlEncoding, UnescapeKeepsBrokenEscapes) {
    // A percent sign without two hex digits after it stays as text: z is no hex digit, and %4 is
    // one digit short.
    EXPECT_EQ(web::UnescapeURL("100%"), "100%");
    EXPECT_EQ(web::UnescapeURL("%zz%4"), "%zz%4");
    EXPECT_EQ(web::UnescapeURL("%41%42"), "AB");
}

TEST(UrlEncoding, FormKeepsFieldOrderAndRepeats) {
    EXPECT_EQ(web::EncodeForm({}), "");
    EXPECT_EQ(web::EncodeForm({{"b", "2"}, {"a", "1 1"}, {"b", ""}}), "b=2&a=1+1&b=");
    EXPECT_EQ(web::EncodeForm({{"k&=", "v&="}}), "k%26%3D=v%26%3D");
}

}  // namespace
