// What a screen reader is told of a radio button. The window system, not
// Qt, keeps a radio group to one choice, so the buttons are not Qt's
// auto-exclusive ones, and Qt's own interface then calls them check boxes.
#pragma once

class QRadioButton;

namespace desktop {

// Makes Qt's accessibility ask this front end for radio buttons marked by
// MarkRadioButton; once per application.
void InstallRadioAccessibility();

// A radio button of a radio group that the window system keeps.
void MarkRadioButton(QRadioButton& button);

}  // namespace desktop
