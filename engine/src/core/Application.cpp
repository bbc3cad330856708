/*
 * Keeps one process-wide pointer to the application built last; the pointer owns nothing, and a
 * destroyed application clears it only while it is still the registered one.
 */
#include "engine/Application.h"

#include "engine/Json.h"
#include "engine/Log.h"

namespace engine {

namespace {

Application* s_application = nullptr;

} // namespace

Application::Application()
{
    if (s_application) {
        log("Application: a second application replaces the first");
    }
    s_application = this;
}

Application::~Application()
{
    if (s_application == this) {
        s_application = nullptr;
    }
}

Application* Application::getInstance()
{
    return s_application;
}

void Application::fillState(Json& state) const
{
    (void)state;
}

} // namespace engine
