/*
 * Release moves the held messages out and clears the list before showing any; the note is added to
 * the last one or shown alone with its title.
 */
#include "app/CHeldMessagesUserInterface.h"

void CHeldMessagesUserInterface::Release(const std::string& note, const std::string& noteTitle) {
    std::vector<Message> held = std::move(m_held);
    m_held.clear();
    if (held.empty()) {
        if (!note.empty()) m_shown.ShowMessage(noteTitle, note, Icon::Exclamation);
        return;
    }
    if (!note.empty()) held.back().text += "\n\n" + note;
    for (const Message& message : held)
        m_shown.ShowMessage(message.title, message.text, message.icon);
}
