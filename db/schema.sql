/* The accounting database as mirax8 sees it. */
