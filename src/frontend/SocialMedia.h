#pragma once
// Buttons to the game's pages on three outside services: its video channel, its chat-server
// invitation and its photo-sharing profile, opened as web addresses. The addresses are stored
// settings (OutsideLinks in SharingManager.h) with built-in defaults.
#include "engine/core/Component.h"

namespace vantor {

class SocialMedia : public engine::Component {
 public:
  void GoToYouTube();
  void GoToDiscord();
  void GoToInstagram();
};

}  // namespace vantor
