// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Connections to the offers database without a database behind them: what is shown of a connection
// string (never its password), and how a database that is away is reported.
#include "bookserver/offers/OfferDatabase.h"
#include "bookserver/offers/PostgresOfferStore.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

TEST(OfferConnection, PasswordsAreReplacedInEveryForm)
{
    const struct
    {
        const char* connection;
        const char* shown;
    } cases[] = {
        { "postgresql://reader:Pw0rd@db1:5432/offers", "postgresql://reader:***@db1:5432/offers" },
        { "postgres://reader:p@ss@db1/offers?sslmode=require",
            "postgres://reader:***@db1/offers?sslmode=require" },
        { "postgresql://reader@db1/offers?sslmode=require&password=Pw0rd&connect_timeout=2",
            "postgresql://reader@db1/offers?sslmode=require&password=***&connect_timeout=2" },
        { "host=db1 user=reader password=Pw0rd dbname=offers",
            "host=db1 user=reader password=*** dbname=offers" },
        { "host=db1 password = 'Pw 0\\'rd' dbname=offers", "host=db1 password = *** dbname=offers" },
        { "postgresql://reader@db1/offers", "postgresql://reader@db1/offers" },
        { "postgresql:///offers?host=/run/postgresql", "postgresql:///offers?host=/run/postgresql" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(folioquest::RedactedConnectionString(c.connection), c.shown) << c.connection;
}

// A database that cannot be reached is reported as unavailable (the server's 503), with the address it
// tried and without the password.
TEST(OfferConnection, UnreachableDatabaseIsUnavailableAndItsMessageHoldsNoPassword)
{
    folioquest::CPostgresOfferStore offers("postgresql://reader:Pw0rd-x81@127.0.0.1:1/offers", "", 2);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            offers.OffersFor("9780262033848");
            ADD_FAILURE() << "no database listens on port 1";
        } catch (const folioquest::OfferStoreUnavailable& error) {
            const std::string what = error.what();
            EXPECT_NE(
                what.find(
                    "cannot connect to the offers database at postgresql://reader:***@127.0.0.1:1/offers"),
                std::string::npos)
                << what;
            EXPECT_EQ(what.find("Pw0rd-x81"), std::string::npos) << what;
        }
        // A failed connection is not counted as open: the next request tries again.
        EXPECT_EQ(offers.OpenConnections(), 0u);
    }
}

// A database host that takes connections but never answers holds a new connection for the connect
// timeout. While one request waits for it, the others fail at once rather than tie up the server.
TEST(OfferConnection, OnlyOneRequestWaitsForADatabaseThatDoesNotAnswer)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 16), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    folioquest::CPostgresOfferStore offers("postgresql://reader@127.0.0.1:"
            + std::to_string(ntohs(address.sin_port)) + "/offers?connect_timeout=10&sslmode=disable",
        "", 4);
    const auto read = [&offers] {
        try {
            offers.OffersFor("9780262033848");
        } catch (const folioquest::OfferStoreUnavailable&) {
            return true;
        }
        return false;
    };

    // The first failure: the host hangs up.
    std::thread first([&] { EXPECT_TRUE(read()); });
    int held = accept(listener, nullptr, nullptr);
    ASSERT_GE(held, 0);
    close(held);
    first.join();

    // The next request tries again and waits; the host holds it.
    std::thread probe([&] { EXPECT_TRUE(read()); });
    held = accept(listener, nullptr, nullptr);
    ASSERT_GE(held, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(read());
    pollfd pending { listener, POLLIN, 0 };
    EXPECT_EQ(poll(&pending, 1, 0), 0) << "another request connected while one was waiting";
    close(held);
    probe.join();
    close(listener);
    EXPECT_EQ(offers.OpenConnections(), 0u);
}
