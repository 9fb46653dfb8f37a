/*
 * Joins the LAN room a player picks, asking for the password first when the room is locked.
 * TryToConnect stores the choice and either joins or opens the popup; CheckPassword compares the
 * typed text with the stored password, and both paths end in Join.
 */
#include "lan/PasswordManager_LM.h"

#include "engine/reflect/Reflection.h"
#include "engine/ui/InputField.h"
#include "lan/LanNotice.h"
#include "lan/RoomItem.h"
#include "lan/RoomMessageHandler.h"

namespace vantor {

void PasswordManager_LM::TryToConnect(RoomItem& item) {
  currentRoomItem = &item;
  // Copied out of the item, since Join and CheckPassword may run after the list entry is gone.
  chosenAddress_ = item.ip;
  chosenPassword_ = item.password;
  chosen_ = true;
  if (item.isLocked) {
    if (passwordPopup) passwordPopup->SetActive(true);
    return;
  }
  Join();
}

void PasswordManager_LM::CheckPassword() {
  if (!chosen_) return;
  const std::string typed = passwordInputField ? passwordInputField->text() : std::string();
  if (typed != chosenPassword_) {
    // A wrong password leaves the popup open and the choice in place, so the player can type
    // again.
    LanNotice("Wrong Password");
    return;
  }
  Join();
  if (passwordPopup) passwordPopup->SetActive(false);
}

void PasswordManager_LM::ClosePasswordPopup() {
  if (passwordPopup) passwordPopup->SetActive(false);
  if (passwordInputField) passwordInputField->SetText("");
}

void PasswordManager_LM::Join() {
  if (roomMessageHandler && chosen_) roomMessageHandler->ConnectToHost(chosenAddress_);
}

ENGINE_REFLECT(PasswordManager_LM) {
  Field("passwordPopup", &PasswordManager_LM::passwordPopup);
  Field("passwordInputField", &PasswordManager_LM::passwordInputField);
  Field("roomMessageHandler", &PasswordManager_LM::roomMessageHandler);
  Method("CheckPassword", &PasswordManager_LM::CheckPassword);
  Method("ClosePasswordPopup", &PasswordManager_LM::ClosePasswordPopup);
}

}  // namespace vantor
