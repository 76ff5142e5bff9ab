#pragma once

// The fixed addresses of the program and the credit line under the options. They live here
// alone so that a new host or maker means one edit; nothing the user types is ever joined to
// them. All of them are UTF-8.

namespace wb::settings {

inline constexpr char HomePageAddress[] = "http://www.offline-woerterbuch.example/";
// Same host as the home page.
inline constexpr char kDownloadPageAddress[] =
    "http://www.offline-woerterbuch.example/downloads.php";
inline constexpr char ContactAddress[] = "kontakt@offline-woerterbuch.example";
inline constexpr char kMailSubject[] = "Offline dictionary";

// The credit line, left to right: Label7, Label8 (the mail link), Label9.
inline constexpr char kCreditPrefix[] = "\u00A9 by";
inline constexpr char kCreditName[] = "mw";
inline constexpr char kCreditYears[] = "2003-2005";

}  // namespace wb::settings
