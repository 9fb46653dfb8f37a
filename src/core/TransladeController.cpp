/*
 * Builds the game's English texts in one table and keeps it in `translation`. Creation claims the
 * shared handle and fills the table through ChangeToEnglish, which can also be called later by
 * name. English does not read or change the object, so each call gives the same fresh table. Texts
 * are plain fields, not looked up by key, so a misspelt field name fails to compile instead of
 * showing a blank.
 */
#include "core/TransladeController.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<TransladeController> TransladeController::i;

void TransladeController::OnCreated() {
  // The claim's result is not used: a duplicate that fails to register still fills its own table
  // and leaves the registered one alone.
  i.Claim(this);
  // Every instance builds its table, so the registered one has it from its creation.
  ChangeToEnglish();
}

// Replaces the whole table, so a text changed at run time goes back to its English wording. Code
// that copied a text earlier keeps its copy until it reads the table again.
void TransladeController::ChangeToEnglish() { translation = English(); }

Translation TransladeController::English() {
  // A field not assigned below keeps the default it has in Translation, so a text added there also
  // needs a line here.
  Translation t;
  // Online_Text_WaitingForOtherPlayer is never filled: it shows empty.
  t.StartMenu_1Player = "1 Player (Vs Cpu)";
  t.StartMenu_Online = "2 Player (Online)";
  t.StartMenu_ShareGame = "Share Game";
  t.StartMenu_ShareGame_ThanksMessage = "Thanks for your support!";
  t.StartMenu_ExitGame = "Exit Game";
  t.StartMenu_Tournament = "Tournament";
  t.StartMenu_Survival = "Survival";
  t.StartMenu_NewVersion = "New Version";
  t.StartMenu_UpdateNow = "Update Now";
  t.StartMenu_Text_PleaseSharYourFeedback = "This game is still in development  Please share your feedback";
  t.StartMenu_LoadingData = "Loading saved data";
  t.StartMenu_PleasWait = "Please Wait...";
  t.StartMenu_Text_Welcome = "Welcome";
  t.StartMenu_Text_Account = "Account";
  t.Online_Text_ErrorCheckYourInternet = "Error Check your Internet Connection!";
  t.Online_Text_ConnectingWithServe = "Connecting to server... Please wait";
  t.Online_Text_ConnectionSuccessful = "Connection Successful";
  t.Online_Text_ConnectionSuccessfulServer = "Connection Successful - Server";
  t.Online_Text_PlayerHasDisconected = "Player has disconnected";
  t.Online_Text_ThereAreNoMatches = "No matches available, creating a new match.";
  t.Online_QuickPlay = "Quick Play";
  t.Online_QuickPlay_WaitingForOtherPlayer = "Waiting for another player";
  t.Online_CreatePrivate = "Create Private";
  t.Online_EnterCode = "Enter Code";
  t.Online_JoinPrivate = "Join Private";
  t.Online_Text_ThisIsNewGame = "This is a new game and is still in development. Finding a match could take some time. I recommend you to play it with a friend.";
  t.Online_Server = "Server";
  t.Online_Server_Change = "Change";
  t.Online_Text_WaitingForYourOponent = "Waiting for your oponent";
  t.Online_Text_APlayerHasEnterTheMatch = "A player has entered the match";
  t.Online_Text_YouMostEnterACodeToJoinAPrivate = "You must enter a code to join a private match";
  t.Online_CreatePrivate_ShareCode = "Share Code";
  t.Online_Text_FailedToConnect = "Failed to connect";
  t.Online_Text_WaitingForYourFriendToJoinTheGame = "Waiting for your friend to join the game";
  t.Online_Text_TheCodeYouEnteredMayNotBe = "The code you entered may be incorrect or no longer valid";
  t.Online_Text_JoiningGame = "Joining game...";
  t.Online_Text_ChangingServer = "Changing server...";
  // The space at the end of this text and the one at the start of the next leave room for a name
  // between them, as in "Connecting To Server Please Wait". Trimming either would run words
  // together.
  t.Online_Text_ConnectingTo = "Connecting To ";
  t.Online_Text_PleaseWait = " Please Wait";
  t.Online_Text_Loading = "Loading...";
  t.Online_Text_TheBattleIsAboutToStart = "The battle is about to start";
  t.HowToPlay_HowToPlay = "How To Play";
  t.HowToPlay_Move = "Move";
  t.HowToPlay_Attack = "Attack";
  t.HowToPlay_Defense = "Defense";
  t.HowToPlay_BasicAtk = "Basic Atk";
  t.HowToPlay_RightAtk = "Right Atk";
  t.HowToPlay_LeftAtk = "Left Atk";
  t.HowToPlay_DownAtk = "Down Atk";
  t.HowToPlay_UpAtk = "Up Atk";
  t.HowToPlay_Block = "Block";
  t.HowToPlay_JumpR = "Jump R";
  t.HowToPlay_JumpL = "Jump L";
  t.HowToPlay_BackFlip = "Back Flip";
  t.HowToPlay_Roll = "Roll";
  // Repeats three of the attack labels above in one string, parted by three spaces; if "Basic
  // Atk", "Down Atk" or "Up Atk" is reworded, this line needs the same change.
  t.HowToPlay_LevelAttacks = "Basic Atk (LV1)   Down Atk (LV2)   Up Atk (LV3)";
  t.HowToPlay_Continue = "Continue";
  t.HowToPlay_Start = "Start";
  // The arrow is not ASCII, so the file's encoding has to be kept. In UTF-8 it takes three bytes,
  // which makes this text 8 bytes long for 6 characters, and the font needs that glyph.
  t.QuitBotton = "Quit ▶";
  t.QuitBotton_Text_AreYouSure = "Are you sure you want to leave?";
  t.QuitBotton_Quit = "Quit";
  t.QuitBotton_Cancel = "Cancel";
  t.ChooseCharacter_ChooseCharacter = "Choose Character";
  t.ChooseCharacter_Random = "Random";
  t.ChooseCharacter_Unlock = "Unlock";
  t.ChooseCharacter_Text_GetReady = "Get Ready!";
  t.ChooseCharacter_Text_WaitingForOtherPlayer = "Waiting For Another Player";
  t.ChooseCharacter_Text_YouNeedMoreCrystals = "You need more Crystals to unlock this character";
  t.ChooseCharacter_Text_YouNeedMoreTrophies = "You need more Trophies to unlock this character";
  t.ChooseCharacter_CPU = "CPU";
  // Each level label is a field of its own, so a sixth level would need a new field in Translation
  // as well as a line here.
  t.ChooseCharacter_LV1 = "LV1";
  t.ChooseCharacter_LV2 = "LV2";
  t.ChooseCharacter_LV3 = "LV3";
  t.ChooseCharacter_LV4 = "LV4";
  t.ChooseCharacter_LV5 = "LV5";
  t.ChooseCharacter_Start = "Start";
  t.ChooseCharacter_SelectStage = "Select Stage";
  t.ChooseCharacter_SelectStage_Select = "Select";
  t.ChooseCharacter_SelectStage_Close = "Close";
  t.ChooseCharacter_SelectStage_UnlockStage = "Unlock Stage";
  t.ChooseCharacter_Text_NewStageUnlock = "New Stage Unlock!";
  t.Loading = "Loading...";
  t.BottonA = "A";
  t.BottonB = "B";
  t.Battle_Cpu = "CPU";
  // "Play Again" also appears in the winner and tournament groups as separate fields; rewording
  // one leaves the others as they are.
  t.Battle_Quit_PlayAgain = "Play Again";
  t.Battle_Quit_MainMenu = "Main Menu";
  t.Battle_Quit_ResumeGame = "Resume Game";
  t.Battle_Settings = "Settings";
  t.Battle_Settings_Lock30FPS = "Lock 30 FPS";
  t.Battle_Settings_Min = "Min";
  t.Battle_Settings_Med = "Med";
  t.Battle_Settings_Max = "Max";
  t.Battle_Settings_Music = "Music";
  t.Battle_Settings_Mute = "Mute";
  t.Battle_Settings_Joystick = "Joystick";
  t.Battle_Settings_Dpad = "DPAD";
  t.Battle_Settings_Controller = "Controller";
  t.Battle_Settings_Inv = "INV";
  t.Winner_Winner = "Winner";
  t.Winner_Results = "Results";
  t.Winner_Rank = "Rank";
  t.Winner_PlayAgain = "Play Again";
  t.Winner_Score = "Score";
  t.Winner_Text_CrystalsDisabled = "Crystals Disabled - CPU was disabled during the battle";
  t.Winner_Continue = "Continue";
  // The four names are fixed text, not taken from a list of fighters, so a change to the
  // characters this mode requires must be repeated here by hand.
  t.Tournament_Text_YouMostUnlock = "You must unlock Aura, Eliot, Ren and Rina to play this mode";
  t.Tournament_EntryFee = "Entry Fee";
  t.Tournament_Enter = "Enter";
  t.Tournament_Cancel = "Cancel";
  t.Tournament_MainMenu = "Main Menu";
  t.Tournament_PlayAgain = "Play Again";
  t.Tournament_ExitGame = "Exit Game";
  t.SharingGame_HeyCheckThisGame = "Hey check this game!";
  t.SharingGame_Video = "Video";
  t.SharingGame_InstallGame = "Install Game";
  t.RateGame_Description = "Hi! I'm the creator of Quorvane. This game is under development. Would you mind to take a moment to rate it? I would love to hear your feedback and suggestions.";
  t.RateGame_ThanksForPlaying = "Thanks for playing!";
  t.RateGame_RateNow = "Rate Now";
  t.RateGame_NoThanks = "No Thanks";
  t.RateGame_RemindMeLater = "Remind Me Later";
  t.GameStillInDevelopment = "Game still in development";
  t.ChooseCharacter_HighScore = "High Score";
  // The price is held as text for display; changing it here alters the label and no amount that is
  // charged.
  t.ChooseCharacter_SelectStage_Price = "300";
  // The return shares this line, so new texts must go above it; anything placed after it would
  // never run.
  t.ChooseCharacter_YouNeedMoreCrystalsToUnlockStage = "You need more Crystals to unlock a new Stage";  return t;
}

}  // namespace vantor

namespace vantor {
// Only the method is reflected, not the table, so the texts come from the code above and not from
// values set in a scene.
ENGINE_REFLECT(TransladeController) { Method("ChangeToEnglish", &TransladeController::ChangeToEnglish); }
}  // namespace vantor
