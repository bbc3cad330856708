# The store overlay, its scrolling list and the bridge to the platform's payment service.
list(APPEND GAME_STORE_SOURCES
  GameTableView.cpp
  StoreLayer.cpp
  Pay.cpp
)
