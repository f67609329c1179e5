var items = array()
function replace(&v, w)
  items = w
  v = "written"
  return v
end
function main()
  for (var i = 0; i < 12; i++)
    items[i] = array(i * 3 % 7, "r" & i)
  end
  var kept = items[2]
  var t = items[1]
  items[1] = items[5]
  items[5] = t
  t[0] = -1
  foreach (r : items)
    r[1] = 0
  end
  var first = items[0]
  var out = replace(items[0][1], array(array(9, 8, 7, 6, 5), kept))
  items[0][4] = "grown"
  items[1][0] = items[0][0] + items[1][0]
  first[2] = first
  return out & items[0][4] & items[1][0] & kept[1] & first[0] & t[0]
end
