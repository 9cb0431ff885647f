#pragma once

namespace rz
{

class PageRegistry;
class MainWindow;

// Puts every page of the registry in the main window: its page under its
// topic, its texts in its step of the label application and its entry work
// in the topic switch.
void installPages(MainWindow& main, const PageRegistry& registry);

} // namespace rz
