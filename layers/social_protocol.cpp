/*
 * Writes the JSON request bodies and picks the needed values out of the answers by searching the
 * text, without a JSON parser. A successful sign-in yields the session id that the tile requests
 * carry and the key halves, which SplitKeyMaterial checks and separates. The tile-list reader
 * returns key and stamp pairs in the order of the text, with duplicates kept. The functions share
 * no state.
 */
#include "layers/social_protocol.h"

#include "layers/social_tile_cipher.h"
#include "platform/json_writer.h"

#include <cctype>

namespace social {

std::string SignInBody(std::string_view email, std::string_view wirePassword, std::string_view apiKey,
                       const std::string* renewSessionId) {
    platform::JsonWriter w;
    w.String("email", email).String("password", wirePassword).String("api_key", apiKey);
    // A null pointer leaves the field out altogether, while a pointer to an empty string still
    // writes it.
    if (renewSessionId)
        w.String("session_id", *renewSessionId);
    return w.Text();
}

std::string TileListBody(std::string_view apiKey, std::string_view sessionId, double east,
                         double south, double west, double north) {
    return platform::JsonWriter()
        .String("api_key", apiKey)
        .String("session_id", sessionId)
        .Number("east", east, 7)
        .Number("south", south, 7)
        .Number("west", west, 7)
        .Number("north", north, 7)
        .Text();
}

std::string TileBody(std::string_view apiKey, std::string_view sessionId, int x, int y) {
    return platform::JsonWriter()
        .String("api_key", apiKey)
        .String("session_id", sessionId)
        .Integer("x", x)
        .Integer("y", y)
        .Boolean("use_new_key", true)
        .Text();
}

namespace {

//! The quoted value after `name` (the first quote after the name up to the next quote).
std::optional<std::string_view> QuotedAfter(std::string_view text, std::string_view name) {
    // The result is a view into `text`, so it is valid only as long as the caller's buffer. For
    // "session_id": "abc" the first quote directly follows the name and is passed over, and the
    // next one opens abc. A name given with its own quotes, like "\"enc\"", skips that step
    // because a colon follows it.
    const size_t at = text.find(name);
    if (at == std::string_view::npos) return std::nullopt;
    size_t open = text.find('"', at + name.size());
    // The name's own closing quote comes first in "name": "value".
    if (open != std::string_view::npos && open == at + name.size())
        open = text.find('"', open + 1);
    if (open == std::string_view::npos) return std::nullopt;
    const size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return text.substr(open + 1, close - open - 1);
}

} // namespace

SignInAnswer ParseSignIn(long status, std::string_view text) {
    SignInAnswer answer;
    if (status == 200) {
        auto session = QuotedAfter(text, "session_id");
        // The quoted name is tried first because the bare letters also occur inside other words,
        // such as "frequency".
        auto enc = QuotedAfter(text, "\"enc\"");
        if (!enc) enc = QuotedAfter(text, "enc");
        // SplitKeyMaterial stands last so that the key halves are filled only when the session id
        // has passed. If any test fails, the answer stays not signed in with kLoginNoError, so
        // callers must look at signedIn and not at the error alone.
        if (session && session->size() >= 10 && enc &&
            SplitKeyMaterial(*enc, answer.keyPart, answer.keyPart2)) {
            answer.sessionId.assign(*session);
            answer.signedIn = true;
        }
        return answer;
    }
    if (status >= 400 && text.size() > 7) {
        // The order decides when several words occur: a text with both "User Not" and "Password"
        // is reported as user not found. A 410 without "Update" still goes through the other two
        // tests.
        if (status == 410 && text.find("Update", 1) != std::string_view::npos)
            answer.error = kLoginUpdate;
        else if (text.find("User Not") != std::string_view::npos)
            answer.error = kLoginUserNotFound;
        else if (text.find("Password") != std::string_view::npos)
            answer.error = kLoginWrongPassword;
    }
    return answer;
}

std::vector<std::pair<uint32_t, uint32_t>> ParseTileList(std::string_view text) {
    std::vector<std::pair<uint32_t, uint32_t>> tiles;
    for (size_t at = text.find(".mvt"); at != std::string_view::npos; at = text.find(".mvt", at + 4)) {
        // Fewer than 8 characters before the suffix cannot hold a key, and at - 8 would wrap
        // around.
        if (at < 8) continue;
        uint32_t key = 0;
        bool hex = true;
        for (size_t i = at - 8; i < at && hex; ++i) {
            const char c = text[i];
            int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (c >= 'A' && c <= 'F')                     ? c - 'A' + 10
                    : (c >= 'a' && c <= 'f')                     ? c - 'a' + 10
                                                                 : -1;
            hex = v >= 0;
            // Each digit shifts the key by 4 bits, so "0A1B002C" becomes 0x0A1B002C.
            key = key << 4 | static_cast<uint32_t>(v < 0 ? 0 : v);
        }
        if (!hex) continue;
        const size_t colon = text.find(':', at + 4);
        // No colon from here on means no later name can have a stamp either, so the search ends.
        if (colon == std::string_view::npos) break;
        size_t end = text.find_first_of(",}", colon + 1);
        if (end == std::string_view::npos) end = text.size();
        std::string_view number = text.substr(colon + 1, end - colon - 1);
        while (!number.empty() && (number.front() == ' ' || number.front() == '\t'))
            number.remove_prefix(1);
        while (!number.empty() && (number.back() == ' ' || number.back() == '\t' ||
                                   number.back() == '\r' || number.back() == '\n'))
            number.remove_suffix(1);
        // Ten digits are at most 9999999999, which the 64-bit sum holds; the 32-bit limit is
        // tested afterwards, so 4294967295 is taken and 4294967296 skipped.
        if (number.empty() || number.size() > 10) continue;
        uint64_t stamp = 0;
        bool digits = true;
        for (char c : number) {
            digits = digits && std::isdigit(static_cast<unsigned char>(c));
            stamp = stamp * 10 + static_cast<uint64_t>(c - '0');
        }
        if (!digits || stamp > 0xFFFFFFFFull) continue;
        tiles.emplace_back(key, static_cast<uint32_t>(stamp));
    }
    return tiles;
}

} // namespace social
