// The two ends of a game on the screen: the players' names, and the result.
#pragma once

// The three names, as stored, on rows 19 to 21 in the players' colours.
void ShowPlayerNames();
// The winner, or a tie, on row 23; returns once a key is pressed.
void AnnounceWinner();
