#pragma once
// ayahs/: what the windows that show or search ayahs share: navigation, page viewport, word forms, lookups.
//
// Moving through the book one ayah at a time, and the guards between the
// surah-number and surah-name lists.
#include <QString>
#include <QtGlobal>

inline constexpr qint16 LastSurath = 114;

// Leading digits of a surah or ayah list's text as a number (0 when there are none).
qint16 ListNumber(const QString &text, bool *ok = nullptr);

enum class NextMove { NextAyath, FirstOfNextSurath, EndOfBook };
enum class PreviousMove { PreviousAyath, LastOfPreviousSurath, None };

constexpr NextMove NextAyathMove(qint16 surath, qint16 ayath, qint16 totalAyaths)
{
    if (ayath != totalAyaths)
        return NextMove::NextAyath;
    return surath == LastSurath ? NextMove::EndOfBook : NextMove::FirstOfNextSurath;
}

constexpr PreviousMove PreviousAyathMove(qint16 surath, qint16 ayath)
{
    if (ayath != 1)
        return PreviousMove::PreviousAyath;
    return surath != 1 ? PreviousMove::LastOfPreviousSurath : PreviousMove::None;
}

// The surah-number and surah-name lists drive each other: choosing in one
// sets the other, which must then not set the first one back. Each list is
// barred exactly while code sets it from the other one; a timer and the
// background's mouse move re-arm both as well (harmless: they are armed
// outside a drive anyway).
class SurathListGuards
{
public:
    bool NameComboMayDrive = true;
    bool NumberComboMayDrive = true;

    void Rearm()
    {
        NameComboMayDrive = true;
        NumberComboMayDrive = true;
    }

    // The number list sets the name list: the name list only looks up.
    template <class SetNameList>
    void NumberDrivesName(SetNameList setNameList)
    {
        if (!NumberComboMayDrive)
            return;
        NameComboMayDrive = false;
        setNameList();
        NameComboMayDrive = true;
    }

    // The name list sets the number list, which then runs in full but does
    // not set the name list back.
    template <class SetNumberList>
    void NameDrivesNumber(SetNumberList setNumberList)
    {
        if (!NameComboMayDrive)
            return;
        NumberComboMayDrive = false;
        setNumberList();
        NumberComboMayDrive = true;
    }
};
