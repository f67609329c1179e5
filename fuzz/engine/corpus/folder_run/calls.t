function f(a, &b, c = 3)
  b = a & c
  select (a)
  case 1
    return array(1, "k"=2)
  default
    return b
  end
end
function main()
  var x = 1
  var y = x * (x = 5)
  f(y, x)
  while (1)
  end
end
