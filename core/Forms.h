#pragma once
// One instance of each window, created the first time any code touches it.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <typeindex>

namespace Forms {

QPointer<QWidget> &Slot(std::type_index type);

// The window's one instance, created (hidden) on first use.
template <class W>
W &Get()
{
    QPointer<QWidget> &slot = Slot(std::type_index(typeid(W)));
    if (!slot)
        slot = new W();
    return *static_cast<W *>(slot.data());
}

// True while the window's instance exists.
template <class W>
bool Exists()
{
    return !Slot(std::type_index(typeid(W))).isNull();
}

// Destroys the instance; the next Get() makes a new one.
template <class W>
void Destroy()
{
    QPointer<QWidget> &slot = Slot(std::type_index(typeid(W)));
    if (slot)
        delete slot.data();
    slot.clear();
}

// Every window that exists, for the end of the run and for tests.
void DestroyAll();

} // namespace Forms
