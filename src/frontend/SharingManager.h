#pragma once
// The share sheet: a recommendation of the game (`Share`) or a private-match code (`ShareCode`),
// each opened 0.02 s (game time) after the call by a routine of this component. When the sheet
// reports back, whatever its answer, the player is thanked (or, in the online lobby, told to wait
// for the friend).
//
// The outside addresses and the share texts are stored settings read at each use, so they can be
// changed without a new build; `OutsideLinks` holds their keys and defaults.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace vantor {

struct OutsideLinks {
  // Setting keys.
  static constexpr const char* kStorePageKey = "StorePageAddress";
  static constexpr const char* kGameVideoKey = "GameVideoAddress";
  static constexpr const char* kVideoChannelKey = "VideoChannelAddress";
  static constexpr const char* kChatServerKey = "ChatServerAddress";
  static constexpr const char* kPhotoProfileKey = "PhotoProfileAddress";
  static constexpr const char* kOtherGameKey = "OtherGameStoreAddress";
  static constexpr const char* kShareGameSubjectKey = "ShareGameSubject";
  static constexpr const char* kShareCodeSubjectKey = "ShareCodeSubject";
  static constexpr const char* kShareCodeTextKey = "ShareCodeText";
  static constexpr const char* kShareCodeInstallKey = "ShareCodeInstall";

  // Defaults.
  static constexpr const char* kStorePage = "https://vantor.example.org/download";
  static constexpr const char* kGameVideo = "https://vantor.example.org/video";
  static constexpr const char* kVideoChannel = "https://vantor.example.org/channel";
  static constexpr const char* kChatServer = "https://vantor.example.org/chat-invite";
  static constexpr const char* kPhotoProfile = "https://vantor.example.org/photos";
  static constexpr const char* kOtherGame = "https://vantor.example.org/burrowix";
  static constexpr const char* kShareGameSubject = "Awesome Game!";
  static constexpr const char* kShareCodeSubject = "Play with me!";
  static constexpr const char* kShareCodeText = "Use this code to play with me ";
  static constexpr const char* kShareCodeInstall = "Install Game";

  // The stored value of `key`, or `fallback` when it is missing or empty.
  static std::string Get(const char* key, const char* fallback);
  static std::string StorePage() { return Get(kStorePageKey, kStorePage); }
};

class SharingManager : public engine::Component {
 public:
  static constexpr float kShareDelay = 0.02f;
  static constexpr float kLobbyNoticeSeconds = 15.f;
  static constexpr float kThanksNoticeSeconds = 5.f;
  // Longest private-match code passed on to the share sheet.
  static constexpr size_t kMaxCodeLength = 64;

  // The opening line of the recommendation.
  std::string msg;

  void Share();
  void ShareCode(std::string code);
  // Opens the sheet with `text` as it stands (the online lobby's room code).
  void ShareText(std::string text, std::string subject);
  void FinishedSharing();

  // The recommendation's text and the code message's text, as the share sheet receives them.
  std::string GameMessage() const;
  static std::string CodeMessage(const std::string& code);

  void OnFirstFrame() override;

 private:
  engine::Routine ShareAfterDelay(std::string text, std::string subject);
};

}  // namespace vantor
