// Test-side: the comment the portable SQL starts with, which says what a
// database must be told for the values to load exact.
#ifndef VINTRELL_TESTS_PORTABLE_SQL_H_
#define VINTRELL_TESTS_PORTABLE_SQL_H_

#include <string>

namespace vintrell {

inline const std::string kPortableSqlHead =
    "-- Standard SQL for SQLite's shell and PostgreSQL's psql. PostgreSQL needs\n"
    "-- standard_conforming_strings on and a UTF8 client encoding (--dialect\n"
    "-- postgresql sets both); MariaDB and MySQL need ANSI_QUOTES and\n"
    "-- NO_BACKSLASH_ESCAPES in utf8mb4 (--dialect mysql sets them).\n";

}  // namespace vintrell

#endif  // VINTRELL_TESTS_PORTABLE_SQL_H_
