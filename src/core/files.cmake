set(AREA_SOURCES
  ApiClient.h ApiClient.cpp
  ApiResult.h ApiResult.cpp ReadFailure.h ReadFailure.cpp
  WriteAttempt.h WriteAttempt.cpp
  ResendGate.h ResendGate.cpp
  ServerAddress.h ServerAddress.cpp
  WriteTimers.h WriteTimers.cpp
  PressGuard.h PressGuard.cpp
  PressSettle.h PressSettle.cpp
  ServerClock.h ServerClock.cpp
  PendingWrites.h PendingWrites.cpp LetGoNotices.h LetGoNotices.cpp
  OwnRecords.h OwnRecords.cpp
  LogoutKeeps.h LogoutKeeps.cpp
  ServerForms.h ServerForms.cpp
  UnsettledWrite.h UnsettledWrite.cpp
  WorkerDecode.h WorkerDecode.cpp
  ApiService.h ApiService.cpp
  ApiImageProvider.h ApiImageProvider.cpp
  Guarded.h
  LatestOnly.h
  Logging.h Logging.cpp
  Clock.h Clock.cpp DueTimer.h DueTimer.cpp
  CloudServer.h
  Format.h Format.cpp
  Json.h Json.cpp
  Money.h Money.cpp
  RowListModel.h
  LocalStore.h LocalStore.cpp
  SecretStore.h SecretStore.cpp
  TokenVault.h TokenVault.cpp
)
