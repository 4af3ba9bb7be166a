// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "game/playagain.h"

#include <cstdint>

#include "pc/types.h"
#include "screen/console.h"
#include "screen/screenutil.h"
#include "screen/video.h"

bool PlayAgain = true;
PopupSave PlayAgainSave;

namespace {

std::uint8_t AnswerKey = 0;
// The colours in force when the question opened, put back when it closes.
std::uint8_t SavedFore = 0;
std::uint8_t SavedBack = 0;

std::uint8_t UpperCase(std::uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

}  // namespace

void AskPlayAgain() {
  SavedFore = RememberedFore;
  SavedBack = RememberedBack;
  OpenPopup(PlayAgainTopLeft.Column, PlayAgainTopLeft.Row, PlayAgainBottomRight.Column, PlayAgainBottomRight.Row,
            PlayAgainSave);
  SetColours(pc::Yellow, pc::Red);
  ClearWindow();
  MoveCursor(PlayAgainColumn, 1);
  WriteText(PlayAgainQuestion);
  // Any key answers, unechoed; typed-ahead keys went when the result was dismissed.
  AnswerKey = UpperCase(ReadKey());
  ClosePopup(PlayAgainSave);
  SetColours(SavedFore, SavedBack);

  PlayAgain = true;
  if (AnswerKey == 'N') {
    RestoreCursor();
    PlayAgain = false;
    ClearWindow();
  } else {
    DrawScreenImage(1);  // a fresh field: the finished game's marks are gone
  }
}
