#pragma once
// Looks at each modal dialog of type D from inside its own event loop, as
// long as the watcher lives; look is to close it.
#include <QApplication>
#include <QTimer>
#include <functional>

namespace pom::test {

template <class D>
class ModalWatch {
public:
    explicit ModalWatch(std::function<void(D&)> look) : m_look(std::move(look))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
                ++m_seen;
                m_look(*dialog);
            }
        });
        m_poll.start(10);
    }
    int seen() const { return m_seen; }

private:
    std::function<void(D&)> m_look;
    QTimer m_poll;
    int m_seen = 0;
};

} // namespace pom::test
