/*
 * Opens the game's pages on outside services; each button handler resolves its address through
 * OutsideLinks and passes it to the application.
 */
#include "frontend/SocialMedia.h"

#include "engine/app/Application.h"
#include "engine/reflect/Reflection.h"
#include "frontend/SharingManager.h"

namespace vantor {

void SocialMedia::GoToYouTube() {
  // The address is looked up at the press, so a changed setting applies from the next one.
  engine::Application::OpenURL(OutsideLinks::Get(OutsideLinks::kVideoChannelKey, OutsideLinks::kVideoChannel));
}

void SocialMedia::GoToDiscord() {
  engine::Application::OpenURL(OutsideLinks::Get(OutsideLinks::kChatServerKey, OutsideLinks::kChatServer));
}

void SocialMedia::GoToInstagram() {
  engine::Application::OpenURL(OutsideLinks::Get(OutsideLinks::kPhotoProfileKey, OutsideLinks::kPhotoProfile));
}

ENGINE_REFLECT(SocialMedia) {
  Method("GoToYouTube", &SocialMedia::GoToYouTube);
  Method("GoToDiscord", &SocialMedia::GoToDiscord);
  Method("GoToInstagram", &SocialMedia::GoToInstagram);
}

}  // namespace vantor
