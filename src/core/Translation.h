/*
 * Generates the text table from a single macro list, so that a field, its lookup name and its
 * member pointer cannot drift apart. The list applies the macro passed as X to each entry: here it
 * declares the string fields, and Entries() expands it again to pair each name's spelling with its
 * field. Find walks those pairs and returns a pointer into the object it was called on. A new text
 * needs one more X line and a higher array size wherever 126 is written.
 */
#pragma once
// The table of named English UI texts: one text field per entry, named after the screen and the
// role of the text. Code reads entries as fields (translation.ChooseCharacter_Text_GetReady);
// scenes bind UI texts to entries by name (TransladeText), through Find.
#include <array>
#include <string>
#include <string_view>

namespace vantor {

// Every entry, in field order.
#define VANTOR_TRANSLATION_ENTRIES(X) \
  X(StartMenu_1Player) \
  X(StartMenu_Online) \
  X(StartMenu_ShareGame) \
  X(StartMenu_ShareGame_ThanksMessage) \
  X(StartMenu_ExitGame) \
  X(StartMenu_Tournament) \
  X(StartMenu_Survival) \
  X(StartMenu_NewVersion) \
  X(StartMenu_UpdateNow) \
  X(StartMenu_Text_PleaseSharYourFeedback) \
  X(StartMenu_LoadingData) \
  X(StartMenu_PleasWait) \
  X(StartMenu_Text_Welcome) \
  X(StartMenu_Text_Account) \
  X(Online_Text_ErrorCheckYourInternet) \
  X(Online_Text_ConnectingWithServe) \
  X(Online_Text_ConnectionSuccessful) \
  X(Online_Text_ConnectionSuccessfulServer) \
  X(Online_Text_PlayerHasDisconected) \
  X(Online_Text_ThereAreNoMatches) \
  X(Online_QuickPlay) \
  X(Online_QuickPlay_WaitingForOtherPlayer) \
  X(Online_Text_WaitingForOtherPlayer) \
  X(Online_CreatePrivate) \
  X(Online_EnterCode) \
  X(Online_JoinPrivate) \
  X(Online_Text_ThisIsNewGame) \
  X(Online_Server) \
  X(Online_Server_Change) \
  X(Online_Text_WaitingForYourOponent) \
  X(Online_Text_APlayerHasEnterTheMatch) \
  X(Online_Text_YouMostEnterACodeToJoinAPrivate) \
  X(Online_CreatePrivate_ShareCode) \
  X(Online_Text_FailedToConnect) \
  X(Online_Text_WaitingForYourFriendToJoinTheGame) \
  X(Online_Text_TheCodeYouEnteredMayNotBe) \
  X(Online_Text_JoiningGame) \
  X(Online_Text_ChangingServer) \
  X(Online_Text_ConnectingTo) \
  X(Online_Text_PleaseWait) \
  X(Online_Text_Loading) \
  X(Online_Text_TheBattleIsAboutToStart) \
  X(HowToPlay_HowToPlay) \
  X(HowToPlay_Move) \
  X(HowToPlay_Attack) \
  X(HowToPlay_Defense) \
  X(HowToPlay_BasicAtk) \
  X(HowToPlay_RightAtk) \
  X(HowToPlay_LeftAtk) \
  X(HowToPlay_DownAtk) \
  X(HowToPlay_UpAtk) \
  X(HowToPlay_Block) \
  X(HowToPlay_JumpR) \
  X(HowToPlay_JumpL) \
  X(HowToPlay_BackFlip) \
  X(HowToPlay_Roll) \
  X(HowToPlay_LevelAttacks) \
  X(HowToPlay_Continue) \
  X(HowToPlay_Start) \
  X(QuitBotton) \
  X(QuitBotton_Text_AreYouSure) \
  X(QuitBotton_Quit) \
  X(QuitBotton_Cancel) \
  X(ChooseCharacter_ChooseCharacter) \
  X(ChooseCharacter_Random) \
  X(ChooseCharacter_Unlock) \
  X(ChooseCharacter_Text_GetReady) \
  X(ChooseCharacter_Text_WaitingForOtherPlayer) \
  X(ChooseCharacter_Text_YouNeedMoreCrystals) \
  X(ChooseCharacter_Text_YouNeedMoreTrophies) \
  X(ChooseCharacter_CPU) \
  X(ChooseCharacter_LV1) \
  X(ChooseCharacter_LV2) \
  X(ChooseCharacter_LV3) \
  X(ChooseCharacter_LV4) \
  X(ChooseCharacter_LV5) \
  X(ChooseCharacter_Start) \
  X(ChooseCharacter_SelectStage) \
  X(ChooseCharacter_SelectStage_Select) \
  X(ChooseCharacter_SelectStage_Close) \
  X(ChooseCharacter_SelectStage_UnlockStage) \
  X(ChooseCharacter_Text_NewStageUnlock) \
  X(Loading) \
  X(BottonA) \
  X(BottonB) \
  X(Battle_Cpu) \
  X(Battle_Quit_PlayAgain) \
  X(Battle_Quit_MainMenu) \
  X(Battle_Quit_ResumeGame) \
  X(Battle_Settings) \
  X(Battle_Settings_Lock30FPS) \
  X(Battle_Settings_Min) \
  X(Battle_Settings_Med) \
  X(Battle_Settings_Max) \
  X(Battle_Settings_Music) \
  X(Battle_Settings_Mute) \
  X(Battle_Settings_Joystick) \
  X(Battle_Settings_Dpad) \
  X(Battle_Settings_Controller) \
  X(Battle_Settings_Inv) \
  X(Winner_Winner) \
  X(Winner_Results) \
  X(Winner_Rank) \
  X(Winner_PlayAgain) \
  X(Winner_Score) \
  X(Winner_Text_CrystalsDisabled) \
  X(Winner_Continue) \
  X(Tournament_Text_YouMostUnlock) \
  X(Tournament_EntryFee) \
  X(Tournament_Enter) \
  X(Tournament_Cancel) \
  X(Tournament_MainMenu) \
  X(Tournament_PlayAgain) \
  X(Tournament_ExitGame) \
  X(SharingGame_HeyCheckThisGame) \
  X(SharingGame_Video) \
  X(SharingGame_InstallGame) \
  X(RateGame_Description) \
  X(RateGame_ThanksForPlaying) \
  X(RateGame_RateNow) \
  X(RateGame_NoThanks) \
  X(RateGame_RemindMeLater) \
  X(GameStillInDevelopment) \
  X(ChooseCharacter_HighScore) \
  X(ChooseCharacter_SelectStage_Price) \
  X(ChooseCharacter_YouNeedMoreCrystalsToUnlockStage) \

// Each copy holds its own strings. A pointer from Find leads into the object searched and must not
// outlive it, so calling Find on a temporary, such as the result of
// TransladeController::English(), leaves a dangling pointer once the statement ends.
struct Translation {
// X(Loading) becomes `std::string Loading;`. Fields start empty, and Find returns an unfilled one
// like any other, so a null result means an unknown name and not a missing text.
#define VANTOR_TRANSLATION_FIELD(name) std::string name;
  // Renaming an entry changes both the field and the string that scenes match: code that uses the
  // old field stops compiling, but a scene that still names it fails to find it only at run time.
  VANTOR_TRANSLATION_ENTRIES(VANTOR_TRANSLATION_FIELD)
#undef VANTOR_TRANSLATION_FIELD

  struct Entry {
    // Views the literal made by #name, which lives as long as the program, so no copy is needed.
    std::string_view name;
    // A member pointer, not an address: `->*` applies it to whichever table is being searched.
    std::string Translation::*field;
  };
  // The entries' names and fields, in field order.
  static const std::array<Entry, 126>& Entries();

  // The entry named exactly `name` (case included), or nullptr.
  const std::string* Find(std::string_view name) const;
};

}  // namespace vantor
