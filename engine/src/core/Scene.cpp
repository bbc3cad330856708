/*
 * Builds a node the size of the window in two steps: the constructor sets plain fields and init
 * does the part that can fail, so create returns either an initialised, autoreleased scene or
 * null.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

#include <new>

namespace engine {

Scene::Scene()
{
    m_ignoreAnchorPointForPosition = true;
    m_anchorPoint = Vec2(0.5f, 0.5f);
}

Scene::~Scene() = default;

Scene* Scene::create()
{
    Scene* scene = new (std::nothrow) Scene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

Scene* Scene::createWith(Node* content)
{
    Scene* scene = create();
    if (scene && content) {
        scene->addChild(content);
    }
    return scene;
}

bool Scene::init()
{
    if (!Node::init()) {
        return false;
    }
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
