#pragma once
// The pop-up text window's openers and closer as the reading windows call
// them: the main module's procedures (reading/frmInfo.h), which tests may
// replace to observe the calls.
#include "reading/frmInfo.h"

#include <QString>
#include <functional>

// Opens the explanation of a topic in the language.
inline std::function<void(qint16 topic, const QString &language)> ShowExplanation = MainModule::ShowExplanation;
// Opens the information about a surah in the language.
inline std::function<void(qint16 surath, const QString &language)> ShowSurathInfo = MainModule::ShowSurathInfo;
// Closes an open pop-up text window.
inline std::function<void()> RemoveInfoForm = MainModule::RemoveInfoForm;
