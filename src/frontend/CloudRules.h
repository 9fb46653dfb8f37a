#pragma once
// The game's access rules for its cloud database tree, handed to the server (the embedded one
// and `vantor-server`). Deny by default: every node the game reads or writes has a row here, and
// nothing else may be touched by a client.
#include "services/cloud/Rules.h"

namespace vantor {

services::cloud::Rules CloudRules();

// Formats the rules rely on: account ids are 28 base62 characters, device ids 32 hex digits
// (so the two never coincide).
bool IsAccountId(std::string_view id);
bool IsDeviceId(std::string_view id);
// "NNNN-region": four digits, a hyphen and 1–16 letters, digits, '_' or '-'.
bool IsOnlineCode(std::string_view code);
// A claimable user name: 1–8 code points, none of them a control character or / \ . # $ [ ].
bool IsUserName(std::string_view name);

}  // namespace vantor
