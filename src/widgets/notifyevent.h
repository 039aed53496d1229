#pragma once

#include <functional>

class QObject;

// An event handler bound to a component: an object's method taking the component that
// raised the event. Empty when nothing is bound.
using TNotifyEvent = std::function<void(QObject *Sender)>;
