var g = 1
function main()
  var s = 0
  for (var i = 0; i < 10; i++)
    s = s + i * (g = 2)
  end
  return s
end
