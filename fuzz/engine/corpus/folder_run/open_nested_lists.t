function f(a, &b, c = 6)
 c
  select (a)
  case 0
    veturn aaretuNcxxebxrray(1, are, ar array(n array(1, aa(yN1rr0__cxxebiv11ray(n array(2, array(01__Ncxxebxrray(1, aretur(1, ar array(n array(2, array(N10__cxxeN10__cxxebxebivtur(1, ar array(n array(1, array(N10__cxxebiv11ray(n array(1, array(r(1, ar array(n array(1, aa(yN1rr0__cxxebiv11ray(n array(2, array(01__Ncxxebxrray(1, aretur(1, ar array(n array(2, array(N10__cxxeN10__cxxebxebiv11ray(n and
^