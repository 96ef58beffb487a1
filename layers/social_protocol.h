// The community service's requests and answers, without the transport: the JSON bodies of the
// sign-in, tile-list and tile requests, and the readers of the sign-in and tile-list answers.
// Answers come from the network: every reader takes only what has the expected form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace social {

inline constexpr const char* kLoginPath = "/api/Login";
inline constexpr const char* kTileListPath = "/api/social/community/MvtTiles";
inline constexpr const char* kTilePath = "/api/social/community/MvtTile";
//! The api_key setting's default.
inline constexpr const char* kDefaultApiKey = "5e83b0d7c2f94a61e0b7d3c8a5f2e916b4d07c3a";

//! Sign-in errors: none (or an answer matching nothing known), user not found, wrong password,
//! the service's interface changed.
enum LoginError { kLoginNoError = 0, kLoginUserNotFound = 1, kLoginWrongPassword = 2, kLoginUpdate = 3 };

struct SignInAnswer {
    bool signedIn = false;
    std::string sessionId;
    std::string keyPart, keyPart2; //!< the two halves of "enc"
    int error = kLoginNoError;
};

std::string SignInBody(std::string_view email, std::string_view wirePassword, std::string_view apiKey,
                       const std::string* renewSessionId);
std::string TileListBody(std::string_view apiKey, std::string_view sessionId, double east,
                         double south, double west, double north);
std::string TileBody(std::string_view apiKey, std::string_view sessionId, int x, int y);

//! Reads a sign-in answer: status 200 needs a "session_id" of at least 10 characters and an "enc"
//! of 64 hex digits; a status of 400 or above with more than 7 characters is classified.
SignInAnswer ParseSignIn(long status, std::string_view text);

//! The tiles a tile-list answer names, as (key, stamp): a key is the 8 hex digits before ".mvt",
//! its stamp the 1 to 10 decimal digits (fitting 32 bits) after the next ':' up to ',' or '}'.
//! Anything else is skipped.
std::vector<std::pair<uint32_t, uint32_t>> ParseTileList(std::string_view text);

} // namespace social
