#pragma once
// The pop-up text window's openers and closer as the reading windows call
// them. The pop-up window installs its procedures here; until it does, the
// calls do nothing.
#include <QString>
#include <functional>

// Opens the explanation of a topic in the language.
inline std::function<void(qint16 topic, const QString &language)> ShowExplanation = [](qint16, const QString &) {};
// Opens the information about a surah in the language.
inline std::function<void(qint16 surath, const QString &language)> ShowSurathInfo = [](qint16, const QString &) {};
// Closes an open pop-up text window.
inline std::function<void()> RemoveInfoForm = [] {};
